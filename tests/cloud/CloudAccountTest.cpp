// Account operations: create, recover, new key, leave, ticket, and what each does with the answer.
#include "cloud/CloudFixture.h"

namespace tarvane {

namespace {
// A complete answer. The line break between the members is plain JSON whitespace.
const char* Linked = R"({"token":"tok-new","accountId":"VRK-K7P2-9QXM","verifyCode":"A1B2C3",
                         "recoveryKey":"AbCd-EfGh-IjKl-MnOp-QrSt-UvWx"})";
}

TEST_F(CloudTest, CreatingAnAccountLinksAndShowsTheKeyOnce) {
    game->coins = 90;
    game->SaveProfile();
    // This only sends the request. The state changes once Reply delivers the answer, so the
    // progress message can be checked in between.
    game->CloudRegister();
    EXPECT_EQ(Msg(), "Creando cuenta...");
    EXPECT_TRUE(MsgOk());
    const HttpRequest* r = http->Next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->url, "https://cloud.example/api/v1/register");
    // There is no token before the account exists, so the request must go out without one.
    for (const auto& h : r->headers) EXPECT_NE(h.first, "Authorization");
    Json body = MiniJson::Parse(r->body);
    EXPECT_EQ(body["coins"].get<double>(), 90);
    EXPECT_EQ(body["level"].get<double>(), 1);
    // The coins travel twice, as a summary field and inside data under the stored key, and both
    // must agree.
    EXPECT_EQ(body["data"]["vrk.coins"].get<double>(), 90);
    game->CloudRegister();  // refused while the first is in flight
    EXPECT_EQ(http->sent.size(), 1u);
    Reply(200, Linked);
    EXPECT_TRUE(game->CloudLinked());
    EXPECT_EQ(game->CloudId(), "VRK-K7P2-9QXM");
    EXPECT_EQ(game->CloudVerify(), "A1B2C3");
    EXPECT_EQ(game->accMode, AccountView::NewKey);
    EXPECT_EQ(game->revealKey.value_or(""), "AbCd-EfGh-IjKl-MnOp-QrSt-UvWx");
    EXPECT_EQ(Msg(), "");
    // Creating the account counts as a save; a time of 0 would read as "pendiente" in SecondsAgo.
    EXPECT_GT(game->cloudLastSave, 0);
    // Closing and reopening keeps the key on show; confirming forgets it.
    game->OpenAccount();
    EXPECT_EQ(game->accMode, AccountView::NewKey);
    game->CopyRevealKey();
    EXPECT_EQ(p.ClipboardText(), "AbCd-EfGh-IjKl-MnOp-QrSt-UvWx");
    EXPECT_EQ(Msg(), "Clave copiada al portapapeles");
    game->ConfirmKeySaved();
    EXPECT_FALSE(game->revealKey);
    game->OpenAccount();
    EXPECT_EQ(game->accMode, AccountView::Account);
    // The profile the account started with is not sent again.
    Step(20);
    EXPECT_EQ(Saves(), 0);
}

TEST_F(CloudTest, AFailedOrIncompleteCreationStaysUnlinked) {
    struct Case {
        long status;
        const char* body;
        const char* msg;
    };
    // The first two rows are a failed connection and a refusal, whose server text is shown with a
    // capital. The others answer 200 but lack the token, the account id, the recovery key or valid
    // JSON, and all end in the same message.
    const Case cases[] = {
        {-1, "", "Sin conexión con el servidor"},
        {429, R"({"error":"demasiadas peticiones"})", "Demasiadas peticiones"},
        {200, R"({"accountId":"VRK-K7P2-9QXM","recoveryKey":"k"})", "Respuesta incompleta del servidor"},
        {200, R"({"token":"t","recoveryKey":"k"})", "Respuesta incompleta del servidor"},
        {200, R"({"token":"t","accountId":"VRK-K7P2-9QXM"})", "Respuesta incompleta del servidor"},
        {200, "garbage", "Respuesta incompleta del servidor"},
    };
    for (const Case& c : cases) {
        // The same game is used for each row, so a failure must also end the request in flight;
        // otherwise this call would be refused from the second row on.
        game->CloudRegister();
        Reply(c.status, c.body);
        EXPECT_FALSE(game->CloudLinked()) << c.body;
        // Checked apart from the link, because an answer holding only some of the fields must not
        // leave its id behind.
        EXPECT_EQ(game->CloudId(), "") << c.body;
        EXPECT_EQ(Msg(), c.msg);
        EXPECT_FALSE(MsgOk());
        EXPECT_EQ(game->accMode, AccountView::Account);
    }
}

TEST_F(CloudTest, RecoveringReplacesTheProgressAndReturnsToTheMenu) {
    game->coins = 5;
    game->SaveProfile();
    game->inMenu = false;
    game->inKey = "  AbCd-EfGh-IjKl-MnOp-QrSt-UvWx ";
    game->CloudRecover(game->inKey);
    EXPECT_EQ(Msg(), "Buscando tu cuenta...");
    // The key is sent exactly as typed, outer spaces included.
    EXPECT_EQ(MiniJson::Parse(http->Next()->body)["key"], "  AbCd-EfGh-IjKl-MnOp-QrSt-UvWx ");
    Reply(404, R"({"error":"clave desconocida"})");
    // A 404 gets the window's own wording instead of the server's text.
    EXPECT_EQ(Msg(), "Esa clave no es válida");
    EXPECT_FALSE(game->CloudLinked());
    EXPECT_EQ(game->coins, 5);

    // A 200 without a token restores nothing.
    game->CloudRecover("AbCd");
    // The token is required before any data is applied, so the coins stay at 5 instead of becoming
    // 999.
    Reply(200, R"({"data":{"vrk.coins":999},"accountId":"VRK-K7P2-9QXM"})");
    EXPECT_EQ(game->coins, 5);
    EXPECT_FALSE(game->CloudLinked());
    EXPECT_EQ(Msg(), "Respuesta incompleta del servidor");

    // Opens the recovery page first, so that the return to the account page below is a real
    // change.
    game->AccountMode(AccountView::RecoverWithKey);
    game->CloudRecover("AbCd");
    Reply(200, R"({"data":{"vrk.coins":640,"vrk.xp":400,"vrk.level":12,"vrk.max":12,"vrk.stars.0":"3213"},
                   "token":"tok-r","accountId":"VRK-K7P2-9QXM","verifyCode":"Z9"})");
    EXPECT_EQ(game->coins, 640);
    EXPECT_EQ(game->xp, 400);
    EXPECT_EQ(game->level, 12);
    // The star string holds one digit per level, starting at level 1: the fourth digit of "3213"
    // gives level 4 its 3 stars.
    EXPECT_EQ(game->BestStars(4), 3);
    EXPECT_TRUE(game->inMenu);
    EXPECT_EQ(game->accMode, AccountView::Account);
    EXPECT_EQ(game->inKey, "");
    EXPECT_EQ(game->CloudToken(), "tok-r");
    EXPECT_EQ(Msg(), "¡Cuenta recuperada! Progreso restaurado.");
    EXPECT_TRUE(MsgOk());
    Step(20);
    EXPECT_EQ(Saves(), 0);  // the device now holds the account's own copy
}

TEST_F(CloudTest, ANewKeyReplacesTheShownOneAndLeavingKeepsTheProgress) {
    Link();
    // Set by hand because the call skips the button's first press. Success must clear it, or the
    // next press would not ask again.
    game->confirmRegen = true;
    game->CloudRegenerate();
    EXPECT_EQ(Msg(), "Generando clave nueva...");
    EXPECT_EQ(http->Next()->url, "https://cloud.example/api/v1/regenerate");
    EXPECT_EQ(http->Next()->body, "{}");
    Reply(200, R"({"recoveryKey":"NEW1-NEW2-NEW3-NEW4-NEW5-NEW6"})");
    EXPECT_EQ(game->accMode, AccountView::NewKey);
    EXPECT_FALSE(game->confirmRegen);
    EXPECT_EQ(game->revealKey.value_or(""), "NEW1-NEW2-NEW3-NEW4-NEW5-NEW6");
    game->CloudRegenerate();
    // An answer without a key must not blank the one on show, which may be the player's only copy.
    Reply(200, "{}");
    EXPECT_EQ(game->revealKey.value_or(""), "NEW1-NEW2-NEW3-NEW4-NEW5-NEW6");
    EXPECT_EQ(Msg(), "Respuesta incompleta del servidor");

    game->coins = 33;
    game->SaveProfile();
    game->confirmUnlink = true;
    game->CloudUnlink();
    EXPECT_FALSE(game->CloudLinked());
    EXPECT_EQ(game->CloudId(), "");
    EXPECT_EQ(game->CloudVerify(), "");
    EXPECT_FALSE(game->confirmUnlink);
    EXPECT_EQ(game->coins, 33);
    // Counted after leaving. Anything still queued from the SaveProfile above would appear as an
    // extra request while the clock runs.
    size_t before = http->sent.size();
    Step(20);
    EXPECT_EQ(http->sent.size(), before);
}

TEST_F(CloudTest, ATicketSendsEveryFieldAsTyped) {
    game->tkId = "VRK-K7P2-9QXM";
    game->tkContact = "yo@example.com";
    game->tkMsg = "Perdí el móvil\ny la clave";
    game->tkCode = "";
    game->tkLevel = "40";
    game->tkCreated = "05/2026";
    game->AccountMode(AccountView::SupportTicket);
    game->CloudTicket();
    EXPECT_EQ(Msg(), "Enviando ticket...");
    Json b = MiniJson::Parse(http->Next()->body);
    EXPECT_EQ(b["accountId"], "VRK-K7P2-9QXM");
    EXPECT_EQ(b["contact"], "yo@example.com");
    // The line break in the message is sent as a space.
    EXPECT_EQ(b["message"], "Perdí el móvil y la clave");
    // An empty field is still sent, as an empty string.
    EXPECT_EQ(b["verifyCode"], "");
    // The level is free text here, not a number as in the registration body.
    EXPECT_EQ(b["level"], "40");
    EXPECT_EQ(b["createdApprox"], "05/2026");
    EXPECT_EQ(b["device"], "headless");
    // Without an error text in the body the status code is shown. The page and the message stay,
    // so the player can send again without retyping.
    Reply(500);
    EXPECT_EQ(Msg(), "Error 500");
    EXPECT_EQ(game->accMode, AccountView::SupportTicket);
    EXPECT_NE(game->tkMsg, "");
    game->CloudTicket();
    Reply(200);
    EXPECT_EQ(game->accMode, AccountView::Account);
    EXPECT_EQ(game->tkMsg, "");
    EXPECT_EQ(Msg(), "Ticket enviado. Te contestaremos por el medio de contacto indicado.");
}

TEST_F(CloudTest, SecondsAgoAndPastingTheKey) {
    const int64_t now = p.GetClock().UtcSeconds();
    struct Case {
        int64_t at;
        const char* want;
    };
    // Zero and negative times mean never saved. Otherwise whole units are rounded down: 61 s is 1
    // min, 3599 s is 59 min and 7300 s is 2 h.
    const Case cases[] = {
        {0, "pendiente"},         {-3, "pendiente"},           {now - 59, "hace un momento"},
        {now - 61, "hace 1 min"}, {now - 3599, "hace 59 min"}, {now - 7300, "hace 2 h"}};
    for (const Case& c : cases) EXPECT_EQ(game->SecondsAgo(c.at), c.want) << c.at;

    p.SetClipboardText("");
    // Old text shows that pasting replaces the field, even from an empty clipboard.
    game->inKey = "old";
    game->PasteKey();
    EXPECT_EQ(game->inKey, "");
    p.SetClipboardText(std::string(39, 'A') + "ñB");  // 42 bytes: the ñ would be split at 40
    game->PasteKey();
    // The ñ takes bytes 40 and 41, so it is dropped whole, and the B after it does not move up
    // into the free byte.
    EXPECT_EQ(game->inKey, std::string(39, 'A'));
    p.SetClipboardText(std::string(60, 'K'));
    game->PasteKey();
    EXPECT_EQ(game->inKey.size(), TarvaneGame::KeyFieldMax);
}

TEST_F(CloudTest, TheDebugResetUnlinksBeforeWiping) {
    Link();
    // A key still on show belongs to the account being left, so the reset must forget it too.
    game->revealKey = "AbCd-EfGh-IjKl-MnOp-QrSt-UvWx";
    game->coins = 500;
    game->SaveProfile();
    // The order matters: wiping while still linked could send the empty profile as a save. The
    // check at the end also covers the 500 coins saved just before, which must not go out either.
    game->DebugReset();
    EXPECT_FALSE(game->CloudLinked());
    EXPECT_FALSE(game->revealKey);
    EXPECT_EQ(game->coins, 0);
    Step(60);
    EXPECT_EQ(Saves(), 0);  // no blank profile goes over the account
}

}  // namespace tarvane
