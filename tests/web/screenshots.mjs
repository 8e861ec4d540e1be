// Pictures of the browser build at phone sizes for docs/web.md (scripts/web-screenshots.sh): a first
// start's intro, the menu and a level in play, each in headless Chromium at the phone's pixel ratio.
// node screenshots.mjs PACKAGE_DIR OUT_DIR
import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { startServer } from "./serve.mjs";

const [packageDir, outDir] = process.argv.slice(2);
const Phones = [
  // omitir: where the intro's OMITIR is at this size, in CSS pixels; insets: the safe area's
  // env(safe-area-inset-*) of the phone installed on the home screen (a notched phone's status bar
  // and home bar).
  { name: "390x844", width: 390, height: 844, dpr: 3, omitir: [342, 151], insets: { top: 47, bottom: 34, left: 0, right: 0 } },
  { name: "360x800", width: 360, height: 800, dpr: 2, omitir: [316, 150], insets: {} },
];
const server = await startServer([packageDir]);
try {
  for (const phone of Phones) {
    const profile = await fs.mkdtemp(path.join(os.tmpdir(), "tarvane-web-shots-"));
    const browser = await puppeteer.launch({
      executablePath: process.env.TARVANE_CHROMIUM || "/usr/bin/chromium",
      headless: true,
      userDataDir: profile,
      args: ["--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--mute-audio"],
    });
    const page = await browser.newPage();
    await page.setViewport({ width: phone.width, height: phone.height, deviceScaleFactor: phone.dpr, isMobile: true, hasTouch: true });
    await (await page.createCDPSession()).send("Emulation.setSafeAreaInsetsOverride", { insets: phone.insets });
    const frames = async (n) => {
      const now = await page.evaluate(() => (window.Module && Module.tarvanePage ? Module.tarvanePage.frames : 0));
      await page.waitForFunction((t) => window.Module && Module.tarvanePage && Module.tarvanePage.frames >= t,
        { timeout: 300000 }, now + n);
    };
    const shot = (what) => page.screenshot({ path: path.join(outDir, `web-${phone.name}-${what}.png`) });
    await page.goto(server.url);
    await frames(10);
    await shot("intro");
    await page.touchscreen.tap(...phone.omitir);
    await frames(12);
    await shot("menu");
    await page.goto(server.url + "?level=6");
    await frames(14);
    await shot("level");
    await browser.close();
    await fs.rm(profile, { recursive: true, force: true });
    console.log(`web screenshots: ${phone.name} at ${phone.dpr}x`);
  }
} finally {
  await server.close();
}
