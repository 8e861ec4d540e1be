// The browser build played in headless Chromium (scripts/check-web.sh): the menu is drawn, touches
// start level 1 and send a free vehicle, a level played by the automatic player ends and stays won
// after the browser is killed, a desktop replay ends with the desktop's result, a text field takes
// the phone's keyboard, the canvas follows the phone turned and keeps the HUD in the safe area, the
// heap stays put over 20 levels, the service worker serves the game with the server stopped, and
// the console shows no error.
// node check.mjs PACKAGE_DIR REPLAY_FILE EXPECTED_REPLAY_LINE [SHOT_DIR]
import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { startServer } from "./serve.mjs";

const [packageDir, replayFile, expectedReplay, shotDir] = process.argv.slice(2);
// A small phone's viewport at a device pixel ratio of 1: Chromium draws WebGL in software here.
const W = 300, H = 650;
// Where a player touches at this size (CSS pixels): the intro's OMITIR, the menu's JUGAR, the
// tutorial's OMITIR TUTORIAL, and a vehicle of level 1's left column whose arrow points out of the lot;
// and a point of JUGAR's green between its arrow and its label.
const Omitir = [246, 35], Jugar = [150, 275], OmitirTutorial = [230, 358], FreeVehicle = [100, 272];
const JugarGreen = [95, 292];
// The menu's settings gear, its cloud account button, the account window's recovery by key, its
// key field, RECUPERAR and ATRÁS.
const Gear = [42, 46], AccountButton = [150, 383], RecoverWithKey = [150, 342], KeyField = [150, 187];
const RecoverButton = [213, 233], AccountBack = [85, 543];
// A column through the HUD's orange MENU (top) and BAHÍA (bottom) buttons in portrait, and a row
// through the MENU button in landscape.
const HudColumn = 30, HudRowLandscape = 46;
const Timeout = 180000;
// The scene at its cheapest quality step, for the checks that read no pixel of the 3D scene (the
// interface is drawn the same at every step): multisampling is most of a software-drawn frame.
const Cheap = "msaa=low";
// Play steps a frame for the level the automatic player wins and for the replay: what they check
// is how the game ends, not how fast it goes, and every frame drawn in software costs the same. At
// 40 the next level is far from won when the browser is killed on the result screen.
const AutoplaySteps = 40, ReplaySteps = 100;

// TARVANE_WEB_CORES=0,1 (the cores the run is pinned to): each check's line also gives the busy
// seconds of those cores, the browser's processes included, which no shell's timer counts.
const Cores = (process.env.TARVANE_WEB_CORES || "").split(",").filter((c) => c !== "").map(Number);
function BusySeconds() {
  const cpus = os.cpus();
  return Cores.reduce((sum, c) => {
    const t = cpus[c].times;
    return sum + (t.user + t.nice + t.sys + t.irq) / 1000;
  }, 0);
}

const results = [];
const consoleErrors = [];
async function Check(name, fn) {
  const t0 = Date.now(), busy0 = BusySeconds();
  try {
    await fn();
    results.push(true);
    const busy = Cores.length ? `, ${(BusySeconds() - busy0).toFixed(1)} core-s busy` : "";
    console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s${busy})`);
  } catch (e) {
    results.push(false);
    console.log(`FAIL ${name}: ${e.message}`);
  }
}
function Expect(condition, what) {
  if (!condition) throw new Error(what);
}

const profile = await fs.mkdtemp(path.join(os.tmpdir(), "tarvane-web-profile-"));
const replayDir = await fs.mkdtemp(path.join(os.tmpdir(), "tarvane-web-replay-"));
await fs.copyFile(replayFile, path.join(replayDir, "replay.json"));
let server = await startServer([packageDir, replayDir]);
let browser = null;
let page = null;
let lines = [];

function Chromium(userDataDir) {
  return puppeteer.launch({
    executablePath: process.env.TARVANE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir,
    args: ["--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--mute-audio"],
  });
}
// A page on a phone of this size; its console's errors count against the last check.
async function PhonePage(b, onLine = () => {}, width = W, height = H) {
  const p = await b.newPage();
  await p.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  p.on("console", (m) => {
    onLine(m.text());
    if (m.type() === "error") consoleErrors.push(m.text());
  });
  p.on("pageerror", (e) => consoleErrors.push(e.message));
  return p;
}
async function Launch() {
  browser = await Chromium(profile);
  page = await PhonePage(browser, (l) => lines.push(l));
}

// The automatic player plays level after level in a browser of its own, beside the other checks:
// at a small size, the cheapest quality and 10 s of play (600 steps) in every frame, few frames
// are drawn. The heap in use is read after each level's result.
const HeapLevels = 20, HeapFrom = 5, HeapGrowthBound = 2 * 1048576;
async function HeapRun() {
  const dir = await fs.mkdtemp(path.join(os.tmpdir(), "tarvane-web-heap-"));
  const b = await Chromium(dir);
  try {
    let results = 0;
    const p = await PhonePage(b, (l) => { if (/^\[Resultado\] Nivel/.test(l)) ++results; }, 120, 260);
    await p.goto(server.url + `?dev&autoplay&steps-per-frame=600&${Cheap}`);
    const levels = [];
    for (const t0 = Date.now(); levels.length < HeapLevels; await new Promise((r) => setTimeout(r, 50))) {
      if (Date.now() - t0 > 20 * 60000) throw new Error(`${levels.length} levels played in 20 minutes`);
      if (results > levels.length)
        levels.push(await p.evaluate(() => ({ memory: Module.HEAPU8.length, used: Module._TarvaneHeapInUse() })));
    }
    return levels;
  } finally {
    await b.close().catch(() => {});
    await fs.rm(dir, { recursive: true, force: true });
  }
}

// Opens the page and waits for `frames` drawn frames.
async function Open(query, frames = 4) {
  Trace("open", query);
  lines = [];
  await page.goto(server.url + query);
  await page.waitForFunction((n) => window.Module && Module.tarvanePage && Module.tarvanePage.frames >= n,
    { timeout: Timeout }, frames);
  // The game opens behind a dark veil that lifts in 0.45 s: on a fast machine its first frames come before it
  // has lifted, and a picture or a touch then finds the screen dimmed. A second after the first frame
  // it is gone however slow the frames (each is at most a third of a second of the game's time).
  await page.waitForFunction(() => performance.now() - Module.tarvanePage.firstFrameMs >= 1000,
    { timeout: Timeout, polling: 50 });
  await WaitFrames(2);
}
async function WaitFrames(n, p = page) {
  const now = await p.evaluate(() => Module.tarvanePage.frames);
  await p.waitForFunction((t) => Module.tarvanePage.frames >= t, { timeout: Timeout }, now + n);
}
async function WaitLine(pattern) {
  await page.waitForFunction(() => true);
  const t0 = Date.now();
  while (!lines.some((l) => pattern.test(l))) {
    if (Date.now() - t0 > Timeout) throw new Error(`no console line like ${pattern}`);
    await new Promise((r) => setTimeout(r, 50));
  }
  return lines.find((l) => pattern.test(l));
}
const Trace = process.env.TARVANE_WEB_TRACE ? (...a) => console.log("  ·", ...a) : () => {};
async function Tap([x, y], p = page) {
  Trace("tap", x, y);
  await p.touchscreen.tap(x, y);
  await WaitFrames(6, p);
}
// The colours (0 to 1) at these CSS pixels of a screenshot, as a player sees them.
async function Pixels(points, name, p = page) {
  Trace("pixels", name || "");
  const png = await p.screenshot({ encoding: "base64" });
  if (shotDir && name) await fs.writeFile(path.join(shotDir, name + ".png"), Buffer.from(png, "base64"));
  return p.evaluate(async (data, pts) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    return pts.map(([x, y]) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3), (v) => v / 255));
  }, png, points);
}
// The first and last orange pixel of a screenshot's column or row (CSS pixels), or null.
async function OrangeSpan(p, along, at, name) {
  const png = await p.screenshot({ encoding: "base64" });
  if (shotDir && name) await fs.writeFile(path.join(shotDir, name + ".png"), Buffer.from(png, "base64"));
  return p.evaluate(async (data, along, at) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const line = along === "column" ? g.getImageData(at, 0, 1, img.height).data : g.getImageData(0, at, img.width, 1).data;
    let first = -1, last = -1;
    for (let i = 0; i < line.length / 4; ++i) {
      const [r, gr, b] = [line[4 * i], line[4 * i + 1], line[4 * i + 2]];
      if (r > 200 && gr > 90 && gr < 190 && b < 90) {
        if (first < 0) first = i;
        last = i;
      }
    }
    return first < 0 ? null : [first, last];
  }, png, along, at);
}
const Green = ([r, g, b]) => g > r + 0.24 && g > b + 0.12;
const Blue = ([r, , b]) => b > 0.6 && b > r + 0.3;
const Differs = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) > 0.25;

const heapRun = HeapRun().then((levels) => ({ levels }), (error) => ({ error }));
try {
  await Launch();

  await Check("a first start shows the intro, and OMITIR the menu with its green JUGAR", async () => {
    await Open("");
    const [intro] = await Pixels([[150, 594]], "intro");
    Expect(Blue(intro), `the intro's blue SIGUIENTE is not drawn (${intro})`);
    await Tap(Omitir);
    // The menu rises and fades in over its first second of real time, however slow the frames.
    let play, title;
    for (const t0 = Date.now(); ; await WaitFrames(2)) {
      [play, title] = await Pixels([JugarGreen, [150, 60]], "menu");
      if (Green(play) || Date.now() - t0 > 15000) break;
    }
    Expect(Green(play), `the menu's JUGAR is not green (${play})`);
    Expect(!Green(title), "the menu's title is green too");
  });

  await Check("a touch on JUGAR starts level 1, and a touch on a free vehicle sends it", async () => {
    await Tap(Jugar);
    const [play] = await Pixels([JugarGreen], "level-1");
    Expect(!Green(play), "the menu is still shown");
    Expect(lines.some((l) => /^Nivel 1 \[/.test(l)), "level 1 was not built");
    // The tutorial waits for the level's banner (2.6 s): on a fast machine the frames above come
    // well before it has gone, and OMITIR is not there yet.
    await new Promise((r) => setTimeout(r, 3000));
    await WaitFrames(2);
    await Tap(OmitirTutorial);
    const [before] = await Pixels([FreeVehicle]);
    await page.touchscreen.tap(...FreeVehicle);
    await WaitFrames(12);
    const [after] = await Pixels([FreeVehicle], "vehicle-sent");
    Expect(Differs(before, after), `the vehicle is still in its place (${before} → ${after})`);
  });

  await Check("a hidden page goes quiet, and shown again plays on", async () => {
    const state = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    // The touches above started the sound.
    await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === "running",
      { timeout: 30000 });
    const visibility = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await visibility(true);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "suspended", { timeout: 30000 });
    await visibility(false);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", { timeout: 30000 });
    Expect((await state()) === "running", "the sound did not come back");
  });

  await Check("the automatic player wins level 1, and it stays won after the browser is killed", async () => {
    await Open(`?dev&autoplay&steps-per-frame=${AutoplaySteps}&${Cheap}`);
    await WaitLine(/^\[Resultado\] Nivel 1 GANADO/);
    // The result screen shows; the browser dies without a chance to save anything more.
    await WaitFrames(3);
    browser.process().kill("SIGKILL");
    await new Promise((r) => browser.process().once("exit", r));
    await Launch();
    await Open("?" + Cheap);
    const built = await WaitLine(/^Nivel [0-9]+ \[/);
    Expect(/^Nivel 2 \[/.test(built), `after the restart the game opened on: ${built}`);
    const [play] = await Pixels([JugarGreen], "menu-after-restart");
    Expect(Green(play), "the menu is not shown after the restart");
  });

  await Check("a replay recorded on the desktop ends in the browser as it did there", async () => {
    await Open(`?replay=replay.json&dev&steps-per-frame=${ReplaySteps}&${Cheap}`);
    const line = await WaitLine(/^\[Repeticion\]/);
    Expect(line === expectedReplay, `the browser ended with\n  ${line}\nthe desktop with\n  ${expectedReplay}`);
    Expect(!lines.some((l) => /ended differently/.test(l)), "the game reports a different ending");
  });

  await Check("a touch on a text field opens the keyboard, what is typed lands in the field, and the keyboard goes with the field", async () => {
    // A profile of its own, its cloud server this test: the recovery key typed is what the game sends.
    const context = await browser.createBrowserContext();
    // The other page draws nothing meanwhile (a page left on the game draws every frame).
    await page.goto("about:blank");
    try {
      const p = await PhonePage(context);
      await p.setBypassServiceWorker(true);
      await p.setRequestInterception(true);
      const sent = [];
      p.on("request", async (r) => {
        const url = new URL(r.url());
        if (url.pathname === "/") {
          const html = await (await fetch(r.url())).text();
          r.respond({ status: 200, contentType: "text/html; charset=utf-8",
            body: html.replace(/(name="tarvane-api-base" content=")[^"]*/, `$1${server.url}cloud`) });
        } else if (url.pathname.startsWith("/cloud/")) {
          sent.push({ path: url.pathname, body: r.postData() });
          r.respond({ status: 200, contentType: "application/json", body: "{}" });
        } else {
          r.continue();
        }
      });
      await p.goto(server.url + "?" + Cheap);
      await p.waitForFunction(() => window.Module && Module.tarvanePage && Module.tarvanePage.frames >= 4, { timeout: Timeout });
      await Tap(Omitir, p);
      for (const t0 = Date.now(); !Green((await Pixels([JugarGreen], null, p))[0]) && Date.now() - t0 < 15000; )
        await WaitFrames(2, p);
      const keys = () => p.evaluate(() => document.activeElement && document.activeElement.id === "keys");
      await Tap(Gear, p);
      await Tap(AccountButton, p);
      await Tap(RecoverWithKey, p);
      Expect(!(await keys()), "the keyboard is open before a field is touched");
      await Tap(KeyField, p);
      await Pixels([], "text-field", p);
      Expect(await keys(), "a touch on the recovery key's field did not give the page's input the focus");
      // A desktop keyboard's keys, a deletion, then a phone's way: text put in without keys, and a
      // word composed by the keyboard's suggestions before it is committed.
      await p.keyboard.type("ab12");
      await p.keyboard.press("Backspace");
      await p.keyboard.sendCharacter("ñÁ");
      const cdp = await p.createCDPSession();
      await cdp.send("Input.imeSetComposition", { text: "x", selectionStart: 1, selectionEnd: 1 });
      await cdp.send("Input.imeSetComposition", { text: "xy", selectionStart: 2, selectionEnd: 2 });
      await cdp.send("Input.insertText", { text: "xyz" });
      await WaitFrames(12, p);
      await Pixels([], "text-typed", p);
      await Tap(RecoverButton, p);
      for (const t0 = Date.now(); !sent.length && Date.now() - t0 < 20000; ) await WaitFrames(2, p);
      Expect(sent.length === 1 && sent[0].path === "/cloud/api/v1/recover", `the game sent ${JSON.stringify(sent)}`);
      const key = JSON.parse(sent[0].body).key;
      Expect(key === "ab1ñÁxyz", `the field held '${key}'`);
      await Tap(AccountBack, p);
      await WaitFrames(4, p);
      Expect(!(await keys()), "the keyboard stayed open after the field went");
    } finally {
      await context.close();
    }
  });

  await Check("the canvas follows the phone turned and back, and the HUD keeps inside the safe area", async () => {
    // A notched phone's insets, as env(safe-area-inset-*) reports them.
    const cdp = await page.createCDPSession();
    const Insets = { top: 44, bottom: 34, left: 0, right: 0 };
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: Insets });
    await Open(`?level=3&${Cheap}`, 8);
    const size = () => page.evaluate(() => [canvas.width, canvas.height]);
    Expect(`${await size()}` === `${W},${H}`, `the canvas is ${await size()} in portrait`);
    let hud = await OrangeSpan(page, "column", HudColumn, "safe-area");
    Expect(hud && hud[0] >= Insets.top && hud[1] < H - Insets.bottom,
      `the HUD's orange buttons span rows ${hud} of ${H}, the safe area ${Insets.top} to ${H - Insets.bottom}`);
    // Turned: the notch on the left.
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 0, bottom: 21, left: 44, right: 44 } });
    await page.setViewport({ width: H, height: W, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await WaitFrames(8);
    Expect(`${await size()}` === `${H},${W}`, `the canvas is ${await size()} in landscape`);
    hud = await OrangeSpan(page, "row", HudRowLandscape, "landscape");
    Expect(hud && hud[0] >= 44 && hud[1] < H - 44, `in landscape the HUD's orange spans columns ${hud} of ${H}`);
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: Insets });
    await page.setViewport({ width: W, height: H, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await WaitFrames(8);
    Expect(`${await size()}` === `${W},${H}`, `the canvas is ${await size()} turned back`);
    hud = await OrangeSpan(page, "column", HudColumn, "portrait-again");
    Expect(hud && hud[0] >= Insets.top && hud[1] < H - Insets.bottom, `turned back, the HUD's orange spans rows ${hud}`);
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: {} });
  });

  await Check(`the heap in use does not grow from level ${HeapFrom} to level ${HeapLevels}`, async () => {
    const { levels, error } = await heapRun;
    if (error) throw error;
    const MiB = (b) => (b / 1048576).toFixed(2);
    console.log(`     in use after each level (MiB): ${levels.map((l) => MiB(l.used)).join(" ")}; ` +
      `WebAssembly memory ${MiB(levels[0].memory)} → ${MiB(levels[levels.length - 1].memory)} MiB`);
    const growth = levels[HeapLevels - 1].used - levels[HeapFrom - 1].used;
    Expect(growth <= HeapGrowthBound, `the heap grew by ${MiB(growth)} MiB from level ${HeapFrom} to ${HeapLevels}`);
  });

  await Check("the manifest's icons load at their sizes, and the maskable ones fill their square", async () => {
    const icons = await page.evaluate(async () => {
      const manifest = await (await fetch("manifest.webmanifest")).json();
      const out = [];
      for (const icon of manifest.icons) {
        if (icon.type !== "image/png") continue;
        const img = new Image();
        img.src = icon.src;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height);
        const g = c.getContext("2d");
        g.drawImage(img, 0, 0);
        const alpha = (x, y) => g.getImageData(x, y, 1, 1).data[3];
        out.push({ src: icon.src, sizes: icon.sizes, purpose: icon.purpose || "any", got: `${img.width}x${img.height}`,
          corner: alpha(0, 0), middle: alpha(img.width >> 1, img.height >> 1) });
      }
      return out;
    });
    Expect(icons.some((i) => i.purpose === "maskable" && i.sizes === "512x512"), `no 512 px maskable icon: ${JSON.stringify(icons)}`);
    for (const i of icons) {
      Expect(i.got === i.sizes, `${i.src} is ${i.got}, the manifest says ${i.sizes}`);
      Expect(i.middle === 255, `${i.src} is not drawn in its middle`);
      // A launcher cuts a maskable icon to its own shape: it must have no corners of its own.
      if (i.purpose === "maskable") Expect(i.corner === 255, `the maskable ${i.src} has see-through corners`);
      else Expect(i.corner === 0, `${i.src} lost its rounded corners`);
    }
  });

  await Check("with the server stopped, the service worker still serves the game", async () => {
    await Open("?" + Cheap);
    await page.evaluate(() => navigator.serviceWorker.ready);
    Expect(await page.evaluate(() => !!navigator.serviceWorker.controller), "the page is not under the service worker");
    await server.close();
    await Open("?" + Cheap, 6);
    const [play] = await Pixels([JugarGreen], "offline");
    Expect(Green(play), "the offline page does not show the menu");
  });

  await Check("the console shows no error", async () => {
    Expect(consoleErrors.length === 0, consoleErrors.join("\n"));
  });
} finally {
  if (browser) await browser.close().catch(() => {});
  await server.close().catch(() => {});
  await fs.rm(profile, { recursive: true, force: true });
  await fs.rm(replayDir, { recursive: true, force: true });
}

const passed = results.filter((r) => r).length;
console.log(`web: ${passed} passed, ${results.length - passed} failed`);
process.exit(passed === results.length ? 0 : 1);
