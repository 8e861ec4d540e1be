// The page around the game: start-up (data folder, fonts, arguments), the browser APIs the game's
// platform calls (storage, vibration, Web Audio, safe area), and the loading and error screens.
"use strict";

(function () {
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
    canvas: document.getElementById("canvas"),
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
