// The cloud account window pressed by injected pointer events, against the real server over
// loopback: create, copy the key, paste it and recover, a new key, the help ticket, leaving, and
// failures shown in the window.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "cloud/ServerFixture.h"
#include "platform/Gui.h"

namespace tarvane {
namespace {

// A player's game on its menu, with the interface recorded so that buttons are found by label.
struct Player {
    explicit Player(const std::string& url) {
        if (!url.empty()) p.SetApiBase(url);
        p.Interface().SetRecording(true);
        // A returning player: the intro pages were seen on an earlier start.
        p.Prefs().SetInt(std::string(KeyIntroPages), 1);
        game = TarvaneGame::Boot(p);
        Frames(60);  // past the menu's entrance
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            p.BeginFrame(1.0 / 60);
            game->Frame();
        }
    }
    // Frames until the request in flight completed (bounded, in real time), then one to draw.
    bool Finish() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (game->cloudBusy && std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frames(1);
        return !game->cloudBusy;
    }
    const GuiCommand* Text(const std::string& text) {
        const GuiCommand* found = nullptr;
        for (const GuiCommand& c : p.Interface().Commands())
            if (c.kind == GuiCommand::Kind::Text && c.text == text) found = &c;
        return found;
    }
    bool Shows(const std::string& text) { return Text(text) != nullptr; }
    void ClickAt(glm::vec2 at) {
        p.InjectPointer(at, true);
        Frames(1);
        p.InjectPointer(at, false);
        Frames(1);
        Frames(1);  // the pass after the click draws its outcome
    }
    void Tap(const std::string& label) {
        const GuiCommand* c = Text(label);
        ASSERT_TRUE(c) << "no \"" << label << "\" on screen";
        ClickAt(Rect(c->screen).Center());
    }
    // From the menu: the settings, then their cloud entry; waits for the window's pop-in.
    void OpenWindow() {
        Tap("AJUSTES");
        Frames(30);
        Tap(game->CloudLinked() ? "CUENTA EN LA NUBE" : "COPIA EN LA NUBE / RECUPERAR");
        Frames(30);
        ASSERT_EQ(game->panel, Panel::Account);
    }
    // The window's status line, drawn in the success or the error colour.
    bool ShowsMessage(const std::string& text, bool ok) {
        const GuiCommand* c = Text(text);
        return c && glm::vec3(c->color) == (ok ? TarvaneGame::CloudOkColor : TarvaneGame::CloudErrorColor);
    }
    // Creates the account from the window, confirms the key and returns it.
    std::string Register() {
        OpenWindow();
        Tap("CREAR COPIA EN LA NUBE");
        EXPECT_TRUE(Finish());
        std::string key = game->revealKey.value_or("");
        Tap("YA LA HE GUARDADO");
        return key;
    }
    HeadlessPlatform p;
    std::unique_ptr<TarvaneGame> game;
};

class AccountWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = MakeTempDir("tarvane-account-db");
        server = new ServerProcess({"--db", dir + "/cloud.db"});
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
        std::filesystem::remove_all(dir);
    }
    void SetUp() override { ASSERT_GT(server->port, 0) << "tarvane-cloud did not start"; }
    static std::string Url() { return server->Url(); }

    static inline ServerProcess* server = nullptr;
    static inline std::string dir;
};

// The key as the window draws it: the first three groups, a line break, the last three.
std::string TwoLines(const std::string& key) {
    return key.substr(0, 14) + "\n" + key.substr(15);
}

TEST_F(AccountWindow, CreatingShowsTheKeyUntilSavedAndAPastedKeyRecoversOnAnotherDevice) {
    Player a(Url());
    a.game->coins = 340;
    a.game->level = 9;
    a.game->SaveProfile();
    a.OpenWindow();
    EXPECT_TRUE(a.Shows("RECUPERAR CON MI CLAVE"));
    EXPECT_TRUE(a.Shows("CERRAR"));
    a.Tap("CREAR COPIA EN LA NUBE");
    ASSERT_TRUE(a.Finish());
    ASSERT_TRUE(a.game->CloudLinked()) << a.game->cloudMsg.value_or("");
    const std::string key = a.game->revealKey.value_or("");
    ASSERT_EQ(key.size(), 29u);
    EXPECT_TRUE(a.Shows(TwoLines(key)));
    EXPECT_FALSE(a.Shows("CERRAR"));
    // Escape does not dismiss a key that was never confirmed.
    a.p.InjectKey(Key::Escape);
    a.Frames(2);
    EXPECT_TRUE(a.Shows(TwoLines(key)));

    a.Tap("COPIAR CLAVE");
    EXPECT_EQ(a.p.ClipboardText(), key);
    EXPECT_TRUE(a.ShowsMessage("Clave copiada al portapapeles", true));
    a.Tap("YA LA HE GUARDADO");
    EXPECT_FALSE(a.game->revealKey);
    EXPECT_FALSE(a.Shows(TwoLines(key)));
    EXPECT_TRUE(a.Shows(a.game->CloudId()));
    EXPECT_TRUE(a.Shows("Código de verificación: " + a.game->CloudVerify()));

    // Another device: paste the key and recover; its own progress gives way to the account's.
    Player b(Url());
    b.p.SetClipboardText(a.p.ClipboardText());
    b.OpenWindow();
    b.Tap("RECUPERAR CON MI CLAVE");
    EXPECT_TRUE(b.Shows("XXXX-XXXX-XXXX-XXXX-XXXX-XXXX"));  // the empty field's hint
    b.Tap("RECUPERAR");
    EXPECT_FALSE(b.game->cloudBusy);  // an empty key starts nothing
    b.Tap("PEGAR");
    EXPECT_EQ(b.game->inKey, key);
    b.Tap("RECUPERAR");
    ASSERT_TRUE(b.Finish());
    EXPECT_TRUE(b.ShowsMessage("¡Cuenta recuperada! Progreso restaurado.", true));
    EXPECT_EQ(b.game->coins, 340);
    EXPECT_EQ(b.game->level, 9);
    EXPECT_TRUE(b.game->inMenu);
    EXPECT_TRUE(b.Shows(a.game->CloudId()));
}

TEST_F(AccountWindow, ThePastedTextIsCutToTheKeyFieldsLength) {
#ifndef TARVANE_GUI_IMGUI
    GTEST_SKIP() << "a build without Dear ImGui (TARVANE_DESKTOP=OFF) has no editable text fields";
#endif
    Player b(Url());
    b.OpenWindow();
    b.Tap("RECUPERAR CON MI CLAVE");
    // Ctrl+V in the field itself, and the PEGAR button, both stop at 40 characters.
    b.p.SetClipboardText(std::string(30, 'K') + "ñññññññññññññññ");
    b.Tap("XXXX-XXXX-XXXX-XXXX-XXXX-XXXX");
    b.p.HoldCtrl(true);
    b.p.InjectKey(Key::V);
    b.Frames(2);
    b.p.HoldCtrl(false);
    EXPECT_EQ(b.game->inKey, std::string(30, 'K') + "ññññññññññ");
    b.p.SetClipboardText(std::string(60, 'Q'));
    b.Tap("PEGAR");
    EXPECT_EQ(b.game->inKey, std::string(40, 'Q'));
}

TEST_F(AccountWindow, ANewKeyAsksTwiceAndTheOldKeyThenFails) {
    Player a(Url());
    const std::string oldKey = a.Register();
    a.Tap("GENERAR CLAVE NUEVA");
    EXPECT_FALSE(a.game->cloudBusy);
    a.Tap("¿SEGURO? LA CLAVE ANTERIOR DEJARÁ DE VALER");
    ASSERT_TRUE(a.Finish());
    const std::string newKey = a.game->revealKey.value_or("");
    ASSERT_EQ(newKey.size(), 29u);
    EXPECT_NE(newKey, oldKey);
    EXPECT_TRUE(a.Shows(TwoLines(newKey)));
    a.Tap("YA LA HE GUARDADO");

    // The old key, typed by hand with spaces around it, is refused; the account stays unlinked here.
    Player c(Url());
    c.OpenWindow();
    c.Tap("RECUPERAR CON MI CLAVE");
    c.game->inKey = " " + oldKey + " ";
    c.Tap("RECUPERAR");
    ASSERT_TRUE(c.Finish());
    EXPECT_TRUE(c.ShowsMessage("Esa clave no es válida", false));
    EXPECT_FALSE(c.game->CloudLinked());
    EXPECT_EQ(c.game->accMode, AccountView::RecoverWithKey);
    // Escape goes back, as "ATRÁS" does, and then closes the window into the settings.
    c.p.InjectKey(Key::Escape);
    c.Frames(2);
    EXPECT_EQ(c.game->accMode, AccountView::Account);
    EXPECT_FALSE(c.Shows("Esa clave no es válida"));
    c.p.InjectKey(Key::Escape);
    c.Frames(2);
    EXPECT_EQ(c.game->panel, Panel::None);
    EXPECT_TRUE(c.game->settingsOpen);
}

TEST_F(AccountWindow, TheHelpTicketIsPrefilledAndLeavingAsksTwiceKeepingTheProgress) {
    Player a(Url());
    a.game->coins = 75;
    a.game->SaveProfile();
    a.Register();
    const std::string id = a.game->CloudId();
    a.Tap("AYUDA / TICKET");
    EXPECT_EQ(a.game->accMode, AccountView::SupportTicket);
    EXPECT_EQ(a.game->tkId, id);
    EXPECT_EQ(a.game->tkCode, a.game->CloudVerify());
    EXPECT_EQ(a.game->tkLevel, "1");
    a.game->tkContact = "yo@example.com";
    a.game->tkMsg = "Cambié de móvil";
    a.Tap("ENVIAR TICKET");
    ASSERT_TRUE(a.Finish());
    EXPECT_TRUE(a.ShowsMessage("Ticket enviado. Te contestaremos por el medio de contacto indicado.", true));
    EXPECT_EQ(a.game->accMode, AccountView::Account);
    EXPECT_EQ(a.game->tkMsg, "");

    a.Tap("SALIR DE LA CUENTA");
    EXPECT_TRUE(a.game->CloudLinked());
    a.Tap("¿SEGURO? (NO BORRA NADA)");
    EXPECT_FALSE(a.game->CloudLinked());
    EXPECT_EQ(a.game->CloudId(), "");
    EXPECT_EQ(a.game->coins, 75);
    EXPECT_TRUE(a.Shows("CREAR COPIA EN LA NUBE"));
    a.Tap("CERRAR");
    EXPECT_EQ(a.game->panel, Panel::None);
    EXPECT_TRUE(a.game->settingsOpen);
}

TEST_F(AccountWindow, FailuresShowTheirMessageAndLeaveTheWindowAsItWas) {
    // Slow enough that the busy state is drawn before the answer comes.
    FakeServer busy([](int s) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        FakeServer::Send(s, FakeServer::Answer(503, R"({"error":"servidor en mantenimiento"})"));
    });
    struct Case {
        std::string url;
        const char* message;
        bool slow;
    };
    const Case cases[] = {{"", "Sin conexión con el servidor", false},
                          {busy.Url(), "Servidor en mantenimiento", true}};
    for (const Case& c : cases) {
        Player a(c.url);
        a.OpenWindow();
        a.Tap("CREAR COPIA EN LA NUBE");
        if (c.slow) {
            ASSERT_TRUE(a.game->cloudBusy);
            EXPECT_TRUE(a.Shows("..."));
            EXPECT_TRUE(a.ShowsMessage("Creando cuenta...", true));
        }
        ASSERT_TRUE(a.Finish());
        EXPECT_TRUE(a.ShowsMessage(c.message, false)) << a.game->cloudMsg.value_or("");
        EXPECT_FALSE(a.game->CloudLinked());
        EXPECT_TRUE(a.Shows("CREAR COPIA EN LA NUBE"));
    }
}

}  // namespace
}  // namespace tarvane
