// The page around the game: start-up (data folder, fonts, arguments), the browser APIs the game's
// platform calls (storage, vibration, Web Audio, safe area, the on-screen keyboard), and the loading
// and error screens.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const loading = document.getElementById("loading");
  const bar = document.getElementById("bar");

  function ShowError(text) {
    loading.classList.add("failed");
    status.textContent = text;
  }

  // The game draws through WebGL 2; without it nothing can be shown.
  if (!document.createElement("canvas").getContext("webgl2")) {
    ShowError("Este navegador no puede mostrar Tarvane: hace falta WebGL 2. Prueba con un navegador actualizado.");
    return;
  }

  // Flags a link may carry, for development and the tests. Never a path, an address or the cloud
  // server: a link from elsewhere must not point the game at another server or file.
  const query = new URLSearchParams(location.search);
  const args = [];
  if (query.has("dev")) args.push("--dev");
  if (query.has("autoplay")) args.push("--autoplay");
  const level = query.get("level");
  if (level && /^[0-9]{1,6}$/.test(level)) args.push("--level", level);
  // Every frame this many play steps (the game checks the range), for the tests' long runs.
  const steps = query.get("steps-per-frame");
  if (steps && /^[0-9]{1,3}$/.test(steps)) args.push("--steps-per-frame", steps);
  // The scene's quality step, kept whatever the frames cost: the checks that read no pixel of the
  // scene draw it at the cheapest (a browser drawing in software spends much of a frame on samples).
  const msaa = query.get("msaa");
  if (msaa && /^(0|2|4|low)$/.test(msaa)) args.push("--msaa", msaa);
  // A replay file of this site, played on a profile of its own (the player's is untouched).
  let replayUrl = null;
  const replay = query.get("replay");
  if (replay) {
    const url = new URL(replay, location.href);
    if (url.origin === location.origin) {
      replayUrl = url.href;
      args.push("--replay", "/tmp/replay.json");
    }
  }

  const DataDir = "/data";
  let ready = false;
  let syncing = false;
  let syncAgain = false;
  let saves = 0;
  // The on-screen keyboard for the game's text fields. A phone opens its keyboard only for an input of
  // the page that takes the focus during a touch, so the page keeps one, unseen (#keys), puts it over
  // the field touched and passes what is typed into it to the game. It always holds a little text, so
  // that a phone's delete key, which sends no key a page can read, still changes it.
  const keys = document.getElementById("keys");
  const Rest = "  ";
  let fieldAreas = [];  // the game's text fields in the last frame, in CSS pixels
  let fieldWanted = false;  // a field had the keyboard in the last frame
  let focusedAt = -1;  // the frame the input took the focus in
  let composing = false;
  let typed = Rest;  // the input's text as far as the game has been told
  // What was typed, for the game: { text } or { key, shift, ctrl }. The game reads a frame's keys as
  // pressed or not, so each frame takes one edit (a run of text counts as one): two deletions in one
  // frame would be one, and a deletion could overtake the text before it.
  const edits = [];

  function FocusKeys(area) {
    if (area) {
      keys.style.left = area.x + "px";
      keys.style.top = area.y + "px";
      keys.style.width = Math.max(1, area.w) + "px";
      keys.style.height = Math.max(1, area.h) + "px";
    }
    if (document.activeElement !== keys) {
      keys.value = typed = Rest;
      keys.focus({ preventScroll: true });
      keys.setSelectionRange(Rest.length, Rest.length);
    }
    focusedAt = page.frames;
  }
  function TouchedAt(x, y) {
    const area = fieldAreas.find((a) => x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h);
    if (area) FocusKeys(area);
  }
  // The focus must come from the touch's own event for the phone to show its keyboard.
  canvas.addEventListener("touchend", (e) => {
    const t = e.changedTouches[0];
    if (t) TouchedAt(t.clientX, t.clientY);
  }, { passive: true });
  canvas.addEventListener("mousedown", (e) => TouchedAt(e.clientX, e.clientY));

  function KeyOfGame(key, shift, ctrl, send) {
    return Module.ccall("TarvaneWebKey", "number", ["string", "number", "number", "number"],
      [key, shift ? 1 : 0, ctrl ? 1 : 0, send ? 1 : 0]) !== 0;
  }
  // What the input holds now against what the game was told: deletions, then the new text.
  function TakeTyping() {
    const was = Array.from(typed), now = Array.from(keys.value);
    let same = 0;
    while (same < was.length && same < now.length && was[same] === now[same]) ++same;
    for (let i = same; i < was.length; ++i) edits.push({ key: "Backspace", shift: false, ctrl: false });
    const text = now.slice(same).join("");
    const last = edits[edits.length - 1];
    if (text && last && last.text !== undefined) last.text += text;
    else if (text) edits.push({ text });
    typed = keys.value;
    // A word being composed (a phone's suggestions) is left alone until it is done.
    if (!composing) {
      keys.value = typed = Rest;
      keys.setSelectionRange(Rest.length, Rest.length);
    }
  }
  // SDL reads keys on the window: keys typed into the input stop here, so nothing is typed twice.
  keys.addEventListener("keydown", (e) => {
    e.stopPropagation();
    if (e.isComposing || e.keyCode === 229) return;
    const ctrl = e.ctrlKey || e.metaKey;
    if (KeyOfGame(e.key, e.shiftKey, ctrl, false)) {
      e.preventDefault();
      edits.push({ key: e.key, shift: e.shiftKey, ctrl });
    }
  });
  keys.addEventListener("keyup", (e) => e.stopPropagation());
  keys.addEventListener("keypress", (e) => e.stopPropagation());
  keys.addEventListener("compositionstart", () => { composing = true; });
  keys.addEventListener("compositionend", () => {
    composing = false;
    TakeTyping();
  });
  keys.addEventListener("input", TakeTyping);

  // Browsers keep sound off until the player touches the page; SDL resumes its Web Audio output at
  // the first touch, click or key. A page hidden while it played resumes when shown again.
  let audioWasRunning = false;

  const page = {
    frames: 0,
    firstFrameMs: 0,
    saves: () => saves,
    // Copies the data folder to IndexedDB; a save asked for while one runs follows it.
    SaveDataFolder() {
      if (!ready) return;
      if (syncing) {
        syncAgain = true;
        return;
      }
      syncing = true;
      Module.FS.syncfs(false, (err) => {
        syncing = false;
        if (err) console.warn("Tarvane: no se pudo guardar el progreso en el navegador:", err);
        else ++saves;
        if (syncAgain) {
          syncAgain = false;
          page.SaveDataFolder();
        }
      });
    },
    // Browsers let a page vibrate only after the player touched it.
    Vibrate(ms) {
      if (navigator.vibrate && navigator.userActivation && navigator.userActivation.hasBeenActive)
        navigator.vibrate(ms);
    },
    SetAudioSuspended(suspended) {
      const context = Module.SDL2 && Module.SDL2.audioContext;
      if (!context) return;
      if (suspended) {
        audioWasRunning = context.state === "running";
        context.suspend().catch(() => {});
      } else if (audioWasRunning) {
        context.resume().catch(() => {});
      }
    },
    SafeAreaInsets() {
      const s = getComputedStyle(document.getElementById("safe"));
      return {
        left: parseFloat(s.paddingLeft) || 0,
        top: parseFloat(s.paddingTop) || 0,
        right: parseFloat(s.paddingRight) || 0,
        bottom: parseFloat(s.paddingBottom) || 0,
      };
    },
    // After each frame: whether a field has the keyboard, and the frame's fields in drawable pixels.
    TextInput(wanted, rects) {
      const scale = canvas.clientWidth / Math.max(1, canvas.width);
      fieldAreas = [];
      for (let i = 0; i + 3 < rects.length; i += 4)
        fieldAreas.push({ x: rects[i] * scale, y: rects[i + 1] * scale, w: rects[i + 2] * scale, h: rects[i + 3] * scale });
      const focused = document.activeElement === keys;
      // A field that took the keyboard by itself; the keyboard goes when no field has it (a touch
      // on a field may come a frame before the game gives that field the keyboard).
      if (wanted && !fieldWanted && !focused) FocusKeys(fieldAreas[0]);
      if (!wanted && focused && page.frames - focusedAt > 2) keys.blur();
      fieldWanted = wanted;
      if (!wanted) {
        edits.length = 0;
        return;
      }
      const edit = edits.shift();
      if (edit && edit.text !== undefined) Module.ccall("TarvaneWebText", null, ["string"], [edit.text]);
      else if (edit) KeyOfGame(edit.key, edit.shift, edit.ctrl, true);
    },
    FrameDrawn() {
      if (page.frames++ === 0) {
        page.firstFrameMs = performance.now();
        loading.remove();
      }
    },
  };

  // A hidden page draws nothing and may be killed: the game saves and goes quiet at once.
  function Visibility(hidden) {
    if (ready && Module._TarvanePageVisibility) Module._TarvanePageVisibility(hidden ? 1 : 0);
  }
  document.addEventListener("visibilitychange", () => Visibility(document.visibilityState === "hidden"));
  addEventListener("pagehide", () => Visibility(true));

  const apiBase = document.querySelector('meta[name="tarvane-api-base"]');

  window.Module = {
    canvas,
    arguments: args,
    tarvanePage: page,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    monitorRunDependencies(left) {
      this.totalDependencies = Math.max(this.totalDependencies || 0, left);
      bar.style.width = (100 * (this.totalDependencies - left)) / Math.max(1, this.totalDependencies) + "%";
    },
    preRun: [
      () => {
        const FS = Module.FS;
        Module.ENV.TARVANE_DATA_DIR = DataDir;
        Module.ENV.TARVANE_FONT_DIR = "/fonts";
        if (apiBase && apiBase.content) Module.ENV.TARVANE_API_BASE = apiBase.content;
        // The player's data lives in IndexedDB and is read into memory before the game starts.
        FS.mkdir(DataDir);
        FS.mount(FS.filesystems.IDBFS, {}, DataDir);
        Module.addRunDependency("data");
        FS.syncfs(true, (err) => {
          if (err) console.warn("Tarvane: no se pudo leer el progreso guardado en el navegador:", err);
          ready = true;
          Module.removeRunDependency("data");
        });
        if (replayUrl) {
          Module.addRunDependency("replay");
          fetch(replayUrl)
            .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status + " " + r.statusText))))
            .then((data) => FS.writeFile("/tmp/replay.json", new Uint8Array(data)))
            .catch((e) => console.warn("Tarvane: no se pudo cargar la repetición:", e.message))
            .finally(() => Module.removeRunDependency("replay"));
        }
      },
    ],
    onAbort: () => ShowError("Tarvane se ha detenido por un error. Recarga la página para seguir jugando."),
  };

  // The progress stays when the browser clears space, where it lets the page ask.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  // Offline play: the service worker keeps this version's files.
  if ("serviceWorker" in navigator && window.isSecureContext)
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("Tarvane: sin juego sin conexión:", e.message));
})();
