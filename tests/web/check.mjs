// The browser build played in headless Chromium (scripts/check-web.sh): the menu is drawn, touches
// start level 1 and send a free vehicle, a level played by the automatic player ends and stays won
// after the browser is killed, a desktop replay ends with the desktop's result, the service worker
// serves the game with the server stopped, and the console shows no error.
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
const Omitir = [246, 35], Jugar = [150, 275], OmitirTutorial = [230, 424], FreeVehicle = [100, 272];
const JugarGreen = [95, 292];
const Timeout = 180000;

const results = [];
const consoleErrors = [];
async function Check(name, fn) {
  const t0 = Date.now();
  try {
    await fn();
    results.push(true);
    console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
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

async function Launch() {
  browser = await puppeteer.launch({
    executablePath: process.env.TARVANE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: ["--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--mute-audio"],
  });
  page = await browser.newPage();
  await page.setViewport({ width: W, height: H, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  page.on("console", (m) => {
    lines.push(m.text());
    if (m.type() === "error") consoleErrors.push(m.text());
  });
  page.on("pageerror", (e) => consoleErrors.push(e.message));
}

// Opens the page and waits for `frames` drawn frames.
async function Open(query, frames = 4) {
  Trace("open", query);
  lines = [];
  await page.goto(server.url + query);
  await page.waitForFunction((n) => window.Module && Module.tarvanePage && Module.tarvanePage.frames >= n,
    { timeout: Timeout }, frames);
}
async function WaitFrames(n) {
  const now = await page.evaluate(() => Module.tarvanePage.frames);
  await page.waitForFunction((t) => Module.tarvanePage.frames >= t, { timeout: Timeout }, now + n);
}
async function WaitLine(pattern) {
  await page.waitForFunction(() => true);
  const t0 = Date.now();
  while (!lines.some((l) => pattern.test(l))) {
    if (Date.now() - t0 > Timeout) throw new Error(`no console line like ${pattern}`);
    await new Promise((r) => setTimeout(r, 200));
  }
  return lines.find((l) => pattern.test(l));
}
const Trace = process.env.TARVANE_WEB_TRACE ? (...a) => console.log("  ·", ...a) : () => {};
async function Tap([x, y]) {
  Trace("tap", x, y);
  await page.touchscreen.tap(x, y);
  await WaitFrames(6);
}
// The colours (0 to 1) at these CSS pixels of a screenshot, as a player sees them.
async function Pixels(points, name) {
  Trace("pixels", name || "");
  const png = await page.screenshot({ encoding: "base64" });
  if (shotDir && name) await fs.writeFile(path.join(shotDir, name + ".png"), Buffer.from(png, "base64"));
  return page.evaluate(async (data, pts) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    return pts.map(([x, y]) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3), (v) => v / 255));
  }, png, points);
}
const Green = ([r, g, b]) => g > r + 0.24 && g > b + 0.12;
const Blue = ([r, , b]) => b > 0.6 && b > r + 0.3;
const Differs = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) > 0.25;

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
    await Open("?dev&autoplay");
    await WaitLine(/^\[Resultado\] Nivel 1 GANADO/);
    // The result screen shows; the browser dies without a chance to save anything more.
    await WaitFrames(3);
    browser.process().kill("SIGKILL");
    await new Promise((r) => browser.process().once("exit", r));
    await Launch();
    await Open("");
    const built = await WaitLine(/^Nivel [0-9]+ \[/);
    Expect(/^Nivel 2 \[/.test(built), `after the restart the game opened on: ${built}`);
    const [play] = await Pixels([JugarGreen], "menu-after-restart");
    Expect(Green(play), "the menu is not shown after the restart");
  });

  await Check("a replay recorded on the desktop ends in the browser as it did there", async () => {
    await Open("?replay=replay.json");
    const line = await WaitLine(/^\[Repeticion\]/);
    Expect(line === expectedReplay, `the browser ended with\n  ${line}\nthe desktop with\n  ${expectedReplay}`);
    Expect(!lines.some((l) => /ended differently/.test(l)), "the game reports a different ending");
  });

  await Check("with the server stopped, the service worker still serves the game", async () => {
    await Open("");
    await page.evaluate(() => navigator.serviceWorker.ready);
    Expect(await page.evaluate(() => !!navigator.serviceWorker.controller), "the page is not under the service worker");
    await server.close();
    await Open("", 6);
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
