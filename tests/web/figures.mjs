// Figures of the browser build in headless Chromium (docs/performance.md): the time from navigation
// to the first drawn frame of the menu, and the WebAssembly heap while the automatic player plays
// level after level. node figures.mjs PACKAGE_DIR LEVELS
import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { startServer } from "./serve.mjs";

const [packageDir, levelsText] = process.argv.slice(2);
const levels = Number(levelsText || 20);
const server = await startServer([packageDir]);
const profile = await fs.mkdtemp(path.join(os.tmpdir(), "tarvane-web-figures-"));
const browser = await puppeteer.launch({
  executablePath: process.env.TARVANE_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  userDataDir: profile,
  args: ["--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--mute-audio"],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 300, height: 650, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const wins = [];
  page.on("console", (m) => {
    if (/^\[Resultado\]/.test(m.text())) wins.push(m.text());
  });
  for (const run of ["cold", "warm"]) {
    await page.goto(server.url);
    await page.waitForFunction(() => window.Module && Module.tarvanePage && Module.tarvanePage.frames >= 1, { timeout: 120000 });
    const ms = await page.evaluate(() => Module.tarvanePage.firstFrameMs);
    console.log(`first frame (${run} cache): ${ms.toFixed(0)} ms after navigation`);
  }
  await page.goto(server.url + "?dev&autoplay");
  let seen = 0;
  while (seen < levels) {
    await new Promise((r) => setTimeout(r, 500));
    if (wins.length > seen) {
      seen = wins.length;
      const [heap, used] = await page.evaluate(() => [Module.HEAPU8.length, Module._TarvaneHeapInUse()]);
      console.log(`level ${seen}: memory ${(heap / 1048576).toFixed(1)} MiB, in use ${(used / 1048576).toFixed(2)} MiB — ${wins[seen - 1]}`);
    }
  }
} finally {
  await browser.close();
  await server.close();
  await fs.rm(profile, { recursive: true, force: true });
}
