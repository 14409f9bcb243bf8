// The studio's screenshots for the docs, at the four window sizes the layout is judged at:
// docs/images/studio-WxH.png, the default settings at tick 120, with a note and the Script
// panel in view.   node web/bench/screenshots.mjs [OUT_DIR]
import { chromium } from 'playwright-core';
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchOptions, pageUrl, root } from '../test/browser.mjs';

export const WINDOW_SIZES = [[1280, 720], [1366, 768], [1600, 1000], [1920, 1080]];

const out = resolve(process.argv[2] || join(root, 'docs/images'));
mkdirSync(out, { recursive: true });
const browser = await chromium.launch(launchOptions());
try {
  for (const [width, height] of WINDOW_SIZES) {
    const page = await browser.newPage({ viewport: { width, height }, reducedMotion: 'reduce' });
    await page.goto(pageUrl);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
    await page.evaluate(() => {
      const { app, view } = globalThis.studio;
      while (app.stage.tick < 120) app.tickOnce();
      view.render();
    });
    const file = join(out, `studio-${width}x${height}.png`);
    await page.screenshot({ path: file });
    console.log(file);
    await page.close();
  }
} finally {
  await browser.close();
}
