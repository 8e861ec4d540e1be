// Tests of Spanish text in capitals.
#include <gtest/gtest.h>

#include "ui/TextCase.h"

namespace tarvane {

TEST(TextCase, UpperTurnsSpanishLettersToCapitalsAndLeavesTheRest) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Pradera", "PRADERA"},
        {"Septiembre", "SEPTIEMBRE"},
        {"Jardín de la montaña", "JARDÍN DE LA MONTAÑA"},
        {"áéíóú üñ", "ÁÉÍÓÚ ÜÑ"},
        {"ÁÉ ya en mayúsculas", "ÁÉ YA EN MAYÚSCULAS"},
        {"¡Hola! ¿Qué tal? 3 × 4 ÷ 2", "¡HOLA! ¿QUÉ TAL? 3 × 4 ÷ 2"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Upper(c.in), c.out) << c.in;
    // A lone lead byte at the end is left alone rather than read past.
    EXPECT_EQ(Upper("a\xC3"), "A\xC3");
}

}  // namespace tarvane
