// AccountWindow: the cloud account window, opened from the settings: create or recover the
// account, its id and verification code, a new recovery key, leaving, and the support ticket.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {

// Draws one modal window whose contents follow accMode and whether an account is linked: the offer
// to create one, the linked account, key entry, the help ticket or a newly issued key.
// DrawAccountPanel lays each view out from top to bottom, adding the height of every measured text
// to y, and calls the Cloud methods when their buttons are pressed. Messages for the user are read
// from cloudMsg and a new key from revealKey. Views change through AccountMode, which also drops
// the old message and any half-given confirmation.
const glm::vec4 Green(0.2f, 0.7f, 0.38f, 1);
const glm::vec4 Blue(0.28f, 0.5f, 0.85f, 1);
const glm::vec4 Orange(0.85f, 0.55f, 0.12f, 1);
const glm::vec4 Grey(0.3f, 0.34f, 0.45f, 1);
const glm::vec4 Violet(0.45f, 0.36f, 0.8f, 1);
const glm::vec4 Warning(0.86f, 0.32f, 0.22f, 1);
const glm::vec4 Body(0.78f, 0.84f, 1, 1);
const glm::vec4 KeyGreen(0.5f, 1, 0.7f, 1);
const glm::vec4 CodeGold(1, 0.9f, 0.5f, 1);

// The key as the window shows it: the first three groups, then the last three on a second line.
std::string KeyLines(const std::string& key) {
    // Three groups of four with two dashes make 14 characters, so the dash at index 14 gives way
    // to the line break and the second line starts at index 15. The size check guarantees at least
    // one character there; anything shorter is shown as it is.
    if (key.size() < 16) return key;
    return key.substr(0, 14) + "\n" + key.substr(15);
}

}  // namespace

// Everything is placed from the centre c and scaled by s, and bob moves the glow, the cloud and
// its symbol together by up to 3 * s either way. The two sparkles leave bob out and stay put.
// Unscaled time drives the motion.
void TarvaneGame::DrawCloudBadge(glm::vec2 c, float s, bool linked) {
    Gui& g = Interface();
    float t = float(platform.GetClock().UnscaledTime());
    float bob = 3 * s * std::sin(2.2f * t);
    DrawGlow({c.x, c.y + bob}, 86 * s, {0.55f, 0.8f, 1, 1});
    // DrawCloud's discs sit around (33, -10) drawing units from its anchor.
    glm::vec2 a(c.x - 33 * s, c.y + 10 * s + bob);
    DrawCloud(a.x + 2 * s, a.y + 5 * s, s, {0.1f, 0.2f, 0.45f, 0.35f});
    DrawCloud(a.x, a.y, s, {1, 1, 1, 1});
    glm::vec2 m(c.x, c.y + 4 * s + bob);
    if (linked) {
        Disc(m, 22 * s, {0.16f, 0.62f, 0.34f, 1});
        Disc(m, 19 * s, {0.3f, 0.8f, 0.46f, 1});
        // A tick of two rounded bars.
        glm::mat3 saved = g.Matrix();
        // Both bars end at the same lower right corner, (m.x + 5 * s, m.y + 10 * s), which becomes
        // the foot of the tick once turned by 45 degrees. The saved matrix is put back afterwards,
        // or the sparkles would be turned too.
        g.RotateAround(m, 45);
        FillRound({m.x - 1 * s, m.y - 12 * s, 6 * s, 22 * s}, glm::vec4(1), 3 * s);
        FillRound({m.x - 9 * s, m.y + 4 * s, 14 * s, 6 * s}, glm::vec4(1), 3 * s);
        g.SetMatrix(saved);
    } else {
        // An arrow rising into the cloud.
        float lift = 4 * s * std::sin(3 * t);
        // Shaft and head subtract the same lift, so the arrow moves as one piece.
        FillRound({m.x - 6 * s, m.y - 2 * s - lift, 12 * s, 22 * s}, {0.25f, 0.55f, 0.95f, 1}, 4 * s);
        DrawArrowTri({m.x, m.y - 8 * s - lift}, 36 * s, -90, {0.25f, 0.55f, 0.95f, 1});
    }
    DrawSparkle({c.x + 74 * s, c.y - 30 * s}, 22 * s, {1, 0.92f, 0.55f, 0.95f}, 0);
    DrawSparkle({c.x - 78 * s, c.y + 20 * s}, 15 * s, {0.8f, 0.95f, 1, 0.9f}, 2.4f);
}

// Measures the text with the wrapping style at the width and font size it is drawn with, then
// returns that height so the caller can place what follows. The plain flag has to reach both
// steps: it turns tags off for the measurement and picks the label that shows them literally.
float TarvaneGame::AccountText(float x, float y, float w, std::string_view s, float size, const glm::vec4& c,
                               bool centred, bool plain) {
    TextStyle st = wrapStyle;
    st.rich = !plain;
    st.size = LabelFontSize(size);
    float h = Interface().MeasureText(s, st, w).y;
    Rect r{x, y, w, h};
    TextAnchor2D a = centred ? TextAnchor2D::UpperCenter : TextAnchor2D::UpperLeft;
    if (plain)
        DrawPlainLabel(r, s, size, c, a, true);
    else
        DrawWrappedLabel(r, s, size, c, a);
    return h;
}

// An unset and an empty message both take no room and return 0.
float TarvaneGame::AccountStatus(float x, float y, float w) {
    if (!cloudMsg || cloudMsg->empty()) return 0;
    // Server texts come from outside: never read as tags.
    return AccountText(x, y, w, *cloudMsg, 17 * Ui(), glm::vec4(cloudMsgCol, 1), true, true);
}

// The ticket fields and the typed key are left alone, so they survive a trip to another view.
void TarvaneGame::AccountMode(AccountView mode) {
    accMode = mode;
    cloudMsg.reset();
    // A "¿SEGURO?" left over from before would make the next single press act.
    confirmRegen = confirmUnlink = false;
}

// Goes back to the settings rather than to the game. accMode and cloudMsg are not reset here.
void TarvaneGame::CloseAccount() {
    panel = Panel::None;
    settingsOpen = true;
}

// The key and ticket views step back to the account view, which in turn closes. In the new key
// view nothing happens while revealKey is set; without a key that view is drawn as the account
// view, so it closes like one.
void TarvaneGame::AccountBack() {
    // Escape takes the window's own way out; the new key waits for "YA LA HE GUARDADO".
    if (accMode == AccountView::RecoverWithKey || accMode == AccountView::SupportTicket)
        AccountMode(AccountView::Account);
    else if (accMode == AccountView::Account || !revealKey)
        CloseAccount();
}

void TarvaneGame::DrawAccountPanel() {
    float u = Ui();
    // A new key view that has no key falls back to the account view, so the last branch can
    // dereference revealKey. The local copy also keeps one view for the whole frame: a button that
    // changes accMode shows its effect on the next one.
    AccountView mode = accMode == AccountView::NewKey && !revealKey ? AccountView::Account : accMode;
    Rect card = Modal("CUENTA EN LA NUBE", mode == AccountView::SupportTicket ? 930.0f : 820.0f, {0.25f, 0.55f, 0.85f, 1});
    float x = card.x + 30 * u, w = card.w - 60 * u;
    float y = card.y + 84 * u;
    float gap = 12 * u;
    // Anchored to the foot of the card rather than to y, so the closing buttons stay in place
    // however the texts above wrap.
    Rect bottom{x, card.y + card.h - 76 * u, w, 58 * u};
    const char* busyDots = "...";

    // The link is asked for on each draw, so this view gives way to the next branch as soon as an
    // account is linked, without a change of accMode.
    if (mode == AccountView::Account && !CloudLinked()) {
        DrawCloudBadge({card.x + card.w / 2, y + 62 * u}, u, false);
        y += 124 * u;
        y +=
            AccountText(x, y, w,
                        "Guarda tu progreso en la nube para no perderlo si cambias de móvil o reinstalas.\n\n"
                        "Sin correo ni contraseña: recibirás una CLAVE DE RECUPERACIÓN que deberás guardar.",
                        18 * u, Body) +
            18 * u;
        if (Button({x, y, w, 62 * u}, cloudBusy ? busyDots : "CREAR COPIA EN LA NUBE", Green, 21))
            CloudRegister();
        y += 62 * u + gap;
        if (Button({x, y, w, 58 * u}, "RECUPERAR CON MI CLAVE", Blue, 19)) AccountMode(AccountView::RecoverWithKey);
        y += 58 * u + gap;
        if (Button({x, y, w, 58 * u}, "PERDÍ MI CLAVE / AYUDA", Orange, 18)) AccountMode(AccountView::SupportTicket);
        y += 58 * u + 18 * u;
        AccountStatus(x, y, w);
        if (Button(bottom, "CERRAR", Grey, 22)) CloseAccount();
    } else if (mode == AccountView::Account) {
        const std::string id = CloudId(), code = CloudVerify();
        DrawCloudBadge({card.x + card.w / 2, y + 52 * u}, 0.85f * u, true);
        y += 104 * u;
        Rect box{x, y, w, 150 * u};
        GradientRound(box, {0.16f, 0.22f, 0.5f, 1}, {0.07f, 0.09f, 0.26f, 1}, 18 * u);
        // Only the two left corners are rounded, with the radius of the box, so the coloured strip
        // follows its edge.
        FillRoundCorners({box.x, box.y, 8 * u, box.h}, {0.5f, 1, 0.7f, 0.9f}, {18 * u, 0, 0, 18 * u});
        float bx = box.x + 22 * u, bw = box.w - 40 * u;
        DrawLabel({bx, box.y + 8 * u, bw, 20 * u}, "TU CUENTA", 14 * u, {0.6f, 0.7f, 1, 1},
            TextAnchor2D::MiddleLeft);
        DrawPlainLabel({bx, box.y + 28 * u, bw, 38 * u}, id, 30 * u, KeyGreen, TextAnchor2D::MiddleLeft);
        DrawPlainLabel({bx, box.y + 66 * u, bw, 26 * u}, "Código de verificación: " + code, 18 * u, CodeGold,
                 TextAnchor2D::MiddleLeft);
        AccountText(bx, box.y + 96 * u, bw,
                    "Apunta el ID y el código: sirven para demostrar que la cuenta es tuya. Última copia: " +
                        SecondsAgo(cloudLastSave),
                    13 * u, {0.7f, 0.78f, 1, 1}, false, true);
        y += box.h + 16 * u;
        if (Button({x, y, w, 58 * u}, cloudBusy ? busyDots : "SINCRONIZAR AHORA", Blue, 19)) CloudSaveNow(true);
        y += 58 * u + gap;
        // Read before the button so that caption, colour and action agree within one frame. The
        // first press only arms the button and the second calls CloudRegenerate, since a new key
        // ends the old one.
        bool regen = confirmRegen;
        if (Button({x, y, w, 58 * u},
                regen ? "¿SEGURO? LA CLAVE ANTERIOR DEJARÁ DE VALER" : "GENERAR CLAVE NUEVA",
                regen ? Warning : Violet, regen ? 15.0f : 19.0f)) {
            if (regen)
                CloudRegenerate();
            else
                confirmRegen = true;
        }
        y += 58 * u + gap;
        float half = (w - 10 * u) / 2;
        if (Button({x, y, half, 58 * u}, "AYUDA / TICKET", Orange, 16)) {
            // The ticket opens filled in with what is known here: id, code and highest level.
            // AccountMode does not touch these fields, so setting them after it is enough, and the
            // user can still edit them.
            AccountMode(AccountView::SupportTicket);
            tkId = id;
            tkCode = code;
            tkLevel = std::to_string(MaxLevel());
        }
        // Same two-press pattern as above with its own flag, so arming one button does not arm the
        // other.
        bool leave = confirmUnlink;
        if (Button({x + half + 10 * u, y, half, 58 * u},
                leave ? "¿SEGURO? (NO BORRA NADA)" : "SALIR DE LA CUENTA", leave ? Warning : Grey,
                leave ? 14.0f : 16.0f)) {
            if (leave)
                CloudUnlink();
            else
                confirmUnlink = true;
        }
        y += 58 * u + 18 * u;
        AccountStatus(x, y, w);
        if (Button(bottom, "CERRAR", Grey, 22)) CloseAccount();
    } else if (mode == AccountView::RecoverWithKey) {
        y += AccountText(x, y, w,
                         "Escribe tu clave de recuperación. ATENCIÓN: se reemplazará el progreso de este "
                         "dispositivo por el de la cuenta.",
                         17 * u, Body) +
             16 * u;
        // The field takes the current text and returns the edited one, so the result has to be
        // stored back for typing to last into the next frame.
        inKey = Field({x, y, w, 62 * u}, inKey, "XXXX-XXXX-XXXX-XXXX-XXXX-XXXX", int(KeyFieldMax), false);
        y += 62 * u + 16 * u;
        float half = (w - 10 * u) / 2;
        if (Button({x, y, half, 56 * u}, "PEGAR", Grey, 18)) PasteKey();
        if (Button({x + half + 10 * u, y, half, 56 * u}, cloudBusy ? busyDots : "RECUPERAR", Green, 20)) {
            // An empty key starts nothing; a typed one is sent exactly as typed.
            if (inKey.find_first_not_of(" \t\r\n") != std::string::npos) CloudRecover(inKey);
        }
        y += 56 * u + 18 * u;
        AccountStatus(x, y, w);
        float bw = 0.48f * w;
        // With the else, the right button is not even handled in a frame where the left one was
        // pressed, so one frame cannot switch views twice.
        if (Button({x, bottom.y, bw, bottom.h}, "ATRÁS", Grey, 20))
            AccountMode(AccountView::Account);
        else if (Button({x + w - bw, bottom.y, bw, bottom.h}, "PERDÍ MI CLAVE", Orange, 17)) {
            // Only the id is filled in from here; code and level keep whatever they held.
            AccountMode(AccountView::SupportTicket);
            tkId = CloudId();
        }
    } else if (mode == AccountView::SupportTicket) {
        y += AccountText(x, y, w,
                         "¿Perdiste tu clave? Cuéntanos y dinos cómo contactarte. Cuantos más datos de tu "
                         "cuenta aportes, más fácil será comprobar que es tuya.",
                         16 * u, Body) +
             14 * u;
        float fh = 54 * u, step = fh + 10 * u;
        tkId = Field({x, y, w, fh}, tkId, "ID de la cuenta (VRK-XXXX-XXXX)", 16, false);
        y += step;
        tkContact = Field({x, y, w, fh}, tkContact, "Tu contacto: email, Discord o Telegram", 120, false);
        y += step;
        tkCode = Field({x, y, w, fh}, tkCode, "Código de verificación (si lo guardaste)", 12, false);
        y += step;
        float cw = 0.48f * w;
        // Two fields of 0.48 * w leave a gap of 0.04 * w between them, and the second is placed
        // from the right edge.
        tkLevel = Field({x, y, cw, fh}, tkLevel, "Nivel aprox.", 6, false);
        tkCreated = Field({x + w - cw, y, cw, fh}, tkCreated, "Creada hacia (mes/año)", 20, false);
        y += step;
        tkMsg =
            Field({x, y, w, 110 * u}, tkMsg, "¿Qué ha pasado? (dispositivo, qué recuerdas...)", 800, true);
        y += 110 * u + 16 * u;
        AccountStatus(x, y, w);
        // The widths 0.38 and 0.58 with the gap of 0.04 add up to the full row.
        if (Button({x, bottom.y, 0.38f * w, bottom.h}, "ATRÁS", Grey, 20))
            AccountMode(AccountView::Account);
        else if (Button({x + 0.42f * w, bottom.y, 0.58f * w, bottom.h},
                     cloudBusy ? "ENVIANDO..." : "ENVIAR TICKET", Green, 20))
            CloudTicket();
    } else {
        DrawCloudBadge({card.x + card.w / 2, y + 50 * u}, 0.85f * u, true);
        y += 104 * u;
        y += AccountText(x, y, w,
                         "¡Cuenta creada!\nGUARDA ESTA CLAVE: es la ÚNICA forma de recuperar tu progreso.",
                         19 * u, CodeGold, true) +
             16 * u;
        Rect box{x, y, w, 92 * u};
        // Drawn first and 2 * u larger on each side, so that it shows as a thin rim around the
        // box.
        FillRound(box.Grown(2 * u), {0.5f, 1, 0.7f, 0.22f}, 20 * u);
        GradientRound(box, {0.05f, 0.07f, 0.18f, 1}, {0.03f, 0.04f, 0.11f, 1}, 18 * u);
        DrawSparkle({box.x + box.w - 26 * u, box.y + 22 * u}, 26 * u, {1, 0.92f, 0.55f, 0.95f}, 0);
        DrawSparkle({box.x + 24 * u, box.y + box.h - 20 * u}, 16 * u, {0.6f, 1, 0.8f, 0.8f}, 2.1f);
        // Shown to its owner here only; never logged, never stored.
        TextStyle st = wrapStyle;
        // With tags and wrapping off, the key appears character for character and its only line
        // break is the one KeyLines puts in.
        st.rich = false;
        st.wrap = false;
        st.size = LabelFontSize(30 * u);
        st.color = KeyGreen;
        st.anchor = TextAnchor2D::MiddleCenter;
        Interface().DrawText(box, KeyLines(*revealKey), st);
        y += box.h + 16 * u;
        if (Button({x, y, w, 58 * u}, "COPIAR CLAVE", Blue, 20)) CopyRevealKey();
        y += 58 * u + 16 * u;
        y +=
            AccountText(x, y, w,
                        "Apúntala o haz una captura y guárdala en un lugar seguro. Si la pierdes tendrás que "
                        "abrir un ticket de ayuda. No la compartas con nadie.",
                        16 * u, Body) +
            16 * u;
        AccountStatus(x, y, w);
        // This button is the way out of the view, as AccountBack ignores Escape while the key is
        // on show.
        if (Button(bottom, "YA LA HE GUARDADO", Green, 22)) ConfirmKeySaved();
    }
}

}  // namespace tarvane
