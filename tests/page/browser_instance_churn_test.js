// Module instances can be dropped in the page too: in Debian's Chromium, 100 instances of each
// single-file module made, used and let go are collected. Skipped (exit 77) where Chromium or
// the studio's playwright-core (web/node_modules, from scripts/bootstrap) is missing.
// usage: browser_instance_churn_test.js WASM_BIN_DIR SOURCE_DIR
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const os = require('os');
const { execFileSync } = require('child_process');

const [binDir, sourceDir] = process.argv.slice(2);
const kInstances = 100;

function chromiumPath() {
  if (process.env.FX_CHROMIUM) return process.env.FX_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    return '';
  }
}

const playwrightPath = path.join(sourceDir, 'web/node_modules/playwright-core');
if (!chromiumPath() || !fs.existsSync(playwrightPath)) {
  console.log('SKIPPED: Chromium or web/node_modules/playwright-core is missing (scripts/bootstrap)');
  process.exit(77);
}
const { chromium } = require(playwrightPath);

// In the page: makes `count` instances one after another, each drawing a 640 x 480 frame and
// reading its canvas copy, drops them, and counts those the collector has finalised.
async function churn({ factoryName, count }) {
  window.collected = window.collected || 0;
  const registry = new FinalizationRegistry(() => { window.collected += 1; });
  for (let i = 0; i < count; ++i) {
    const fx = await window[factoryName]();
    if (fx._fx_create(640, 480) !== 0 || fx._fx_initialize(0) !== 0 || fx._fx_draw() !== 0 ||
        !fx._fx_frame_rgba()) {
      throw new Error(`instance ${i}: ${fx.UTF8ToString(fx._fx_last_error())}`);
    }
    registry.register(fx, null);
  }
  window.registry = registry;  // the registry itself must outlive the instances
}

test('instances made and dropped in the page are collected', async () => {
  // Chromium's crash reports and caches go to a folder of the test's own, not the home folder.
  const browserHome = fs.mkdtempSync(path.join(os.tmpdir(), 'fx-browser-home-'));
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true,
    env: { ...process.env, XDG_CONFIG_HOME: path.join(browserHome, 'config'), XDG_CACHE_HOME: path.join(browserHome, 'cache') },
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'] });
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.setContent('<!doctype html><title>churn</title>');
    const cdp = await page.context().newCDPSession(page);
    for (const [name, factory] of [['fallpetal', 'createFallpetalModule'], ['agedfilm', 'createAgedfilmModule']]) {
      await page.addScriptTag({ content: fs.readFileSync(path.join(binDir, `${name}-single.js`), 'utf8') });
      await page.evaluate(() => { window.collected = 0; });
      await page.evaluate(churn, { factoryName: factory, count: kInstances });
      let collected = 0;
      // Collection and its callbacks come when the browser gets to them: ask again until they
      // have all come (or a generous number of rounds has passed, which fails below).
      for (let round = 0; round < 400 && collected < kInstances; ++round) {
        await cdp.send('HeapProfiler.collectGarbage');
        await page.waitForTimeout(50);
        collected = await page.evaluate(() => window.collected);
      }
      console.log(`${name}: ${collected} of ${kInstances} instances collected in the page`);
      assert.ok(collected >= kInstances - 5, `${name}: only ${collected} instances were collected`);
    }
    assert.deepStrictEqual(errors, []);
  } finally {
    await browser.close();
    fs.rmSync(browserHome, { recursive: true, force: true });
  }
});
