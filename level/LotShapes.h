// LotShapes: the 23 lot shapes, their names, the order the first levels meet them and their masks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tarvane {

inline constexpr int ShapeCount = 23;

// Shape names as the level dump, the golden record and the generation summary write them: plain
// letters, so the record of every level stays what it was.
inline constexpr std::array<const char*, ShapeCount> ShapeName{
    "Cuadrado", "Rectangulo", "Circulo", "Rombo", "Triangulo", "Cruz",     "Estrella", "Corazon",
    "Hexagono", "Anillo",     "Flecha",  "Casa",  "Corona",    "Mariposa", "L",        "T",
    "U",        "Escalera",   "Gota",    "Luna",  "Flor",      "Reloj",    "Equis"};

// The same names as the player reads them, in the banner and on the level map.
inline constexpr std::array<const char*, ShapeCount> ShapeTitle{
    "Cuadrado", "Rectángulo", "Círculo", "Rombo", "Triángulo", "Cruz",     "Estrella", "Corazón",
    "Hexágono", "Anillo",     "Flecha",  "Casa",  "Corona",    "Mariposa", "L",        "T",
    "U",        "Escalera",   "Gota",    "Luna",  "Flor",      "Reloj",    "Equis"};

// The shapes of levels 1 to 23, in order; later blocks of 23 levels shuffle this list.
inline constexpr std::array<int32_t, ShapeCount> ShapeOrder0{0,  1,  2,  4,  3,  5,  6,  8,  7,  9,  10, 11,
                                                             12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

// The shape's name; any number outside the table is drawn as the full square.
inline const char* ShapeNameOf(int32_t shape) {
    return shape >= 0 && shape < ShapeCount ? ShapeName[size_t(shape)] : ShapeName[0];
}
inline const char* ShapeTitleOf(int32_t shape) {
    return shape >= 0 && shape < ShapeCount ? ShapeTitle[size_t(shape)] : ShapeTitle[0];
}

// The preferred shape of a level, the membership tests and the lot mask.
int ShapeFor(int L);
bool InShape(int shape, float u, float v);
bool InStar(float u, float v);
std::vector<bool> MakeMask(int shape, int W, int H);
int CountMask(const std::vector<bool>& m);
// The first candidate shape (preferred, circle, rectangle, square) that holds `need` cells on
// the smallest grid of 4 to 12 rows; false when none does and a large square is used instead.
bool ChooseShape(int preferred, int need, int& shape, int& W, int& H, std::vector<bool>& m);

}  // namespace tarvane
