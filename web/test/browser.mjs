// The browser the tests drive: Debian's Chromium through playwright-core, headless, with a
// fresh profile each launch. FX_CHROMIUM names another binary.
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const pagePath = join(root, 'dist/web/studio.html');
export const pageUrl = pathToFileURL(pagePath).href;

function chromiumPath() {
  if (process.env.FX_CHROMIUM) return process.env.FX_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  throw new Error('no chromium on PATH; set FX_CHROMIUM');
}

// Chromium keeps crash reports and caches under the home folder whatever its profile: here
// they go to a folder of this test process's own, removed when it ends.
const browserHome = mkdtempSync(join(tmpdir(), 'fx-browser-home-'));
process.on('exit', () => rmSync(browserHome, { recursive: true, force: true }));

export function launchOptions() {
  return {
    env: { ...process.env, XDG_CONFIG_HOME: join(browserHome, 'config'), XDG_CACHE_HOME: join(browserHome, 'cache') },
    executablePath: chromiumPath(),
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  };
}

export async function launch() {
  if (!existsSync(pagePath)) throw new Error(`${pagePath} is missing: run make web`);
  const profile = mkdtempSync(join(tmpdir(), 'fx-studio-'));
  const context = await chromium.launchPersistentContext(profile, {
    ...launchOptions(),
    viewport: { width: 1400, height: 900 },
    acceptDownloads: true,
    // The page opens playing unless asked for reduced motion: the tests start it paused.
    reducedMotion: 'reduce',
  });
  // Waits are for events; this only bounds how long a missing one is waited for.
  context.setDefaultTimeout(180000);
  const close = async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

// Opens the page (a fragment may be given) and waits until the stage shows its first frame.
export async function openStudio(context, fragment = '') {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(pageUrl + fragment);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 120000 });
  page.errors = errors;
  return page;
}
