// The two ways to open the studio show the same: studio.html from a file address, and
// dist/web served on 127.0.0.1 as `make studio` serves it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { dirname } from 'node:path';
import { launch, openStudio, pagePath } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, steps } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// python3's http.server on a free loopback port; answers its address and a stop function.
function serve(directory) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'], { cwd: directory });
    const timer = setTimeout(() => { server.kill(); reject(new Error('the server did not start')); }, 120000);
    server.stdout.on('data', (chunk) => {
      const port = /port (\d+)/.exec(String(chunk));
      if (!port) return;
      clearTimeout(timer);
      resolve({ base: `http://127.0.0.1:${port[1]}`, stop: () => server.kill() });
    });
    server.on('error', reject);
  });
}

test('studio.html from a file address and served on 127.0.0.1 show the same frames, with no other requests', async () => {
  const hash = fragment((s) => { s.seed = 31; });
  const fromFile = await openStudio(browser.context, hash);
  assert.match(fromFile.url(), /^file:\/\/.*\/studio\.html#s=/);
  await steps(fromFile, 3);
  const expected = await canvasPixels(fromFile);
  await fromFile.close();
  const server = await serve(dirname(pagePath));
  try {
    const page = await browser.context.newPage();
    const requests = [];
    page.on('request', (r) => requests.push(r.url()));
    await page.goto(`${server.base}/studio.html${hash}`);
    await page.waitForSelector('body[data-ready="true"]');
    await steps(page, 3);
    assert.equal(differingPixels(await canvasPixels(page), expected), 0);
    assert.deepEqual(requests.filter((u) => !u.startsWith('data:') && !u.startsWith('blob:')), [`${server.base}/studio.html${hash}`.replace(/#.*/, '')]);
    await page.close();
  } finally {
    server.stop();
  }
});
