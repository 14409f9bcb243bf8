// Nothing lost: the address and local storage restore the state, own pictures survive a
// reload, a broken address is reported and the state stays.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openStudio } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, settled, script, steps, pngFile, bmpFile, downloadOf, renderExportedScene } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

async function setBox(page, key, value) {
  await page.fill(`[data-test=${key}-box]`, value);
  await page.press(`[data-test=${key}-box]`, 'Enter');
  await settled(page);
}

test('a reload and a shared link restore the state', async () => {
  const page = await openStudio(browser.context, fragment());
  await setBox(page, 'film-flicker', '17');
  await setBox(page, 'petal-sway', '-25');
  await page.fill('[data-test=seed]', '99');
  await page.press('[data-test=seed]', 'Enter');
  await settled(page);
  const text = await script(page);
  const frame = await canvasPixels(page);
  const link = page.url();
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await script(page), text, 'after a reload');
  assert.equal(await page.inputValue('[data-test=seed]'), '99');
  assert.equal(differingPixels(await canvasPixels(page), frame), 0);
  // Local storage alone, without the address.
  await page.goto(link.split('#')[0]);
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await script(page), text, 'from local storage');
  await page.close();
  // The link in a browser that has never seen the page.
  const other = await launch();
  try {
    const shared = await other.context.newPage();
    await shared.goto(link);
    await shared.waitForSelector('body[data-ready="true"]');
    assert.equal(await script(shared), text, 'from a shared link');
    assert.equal(differingPixels(await canvasPixels(shared), frame), 0);
  } finally {
    await other.close();
  }
});

test('a broken address is reported and the stored state is shown', async () => {
  const page = await openStudio(browser.context, fragment());
  await setBox(page, 'film-grain', '21');
  const text = await script(page);
  const base = page.url().split('#')[0];
  for (const hash of ['#s=not-base64!!', '#s=eyJ2IjoxfQ', '#garbage']) {
    await page.goto(`${base}${hash}`);
    await page.waitForSelector('body[data-ready="true"]');
    assert.match(await page.textContent('.messages'), /address/, hash);
    assert.equal(await script(page), text, hash);
  }
  // Edited by hand while the page is open: the state stays too.
  await page.evaluate(() => { location.hash = '#s=AAAA'; });
  await page.waitForFunction(() => document.querySelector('.messages').textContent.includes('kept'));
  assert.equal(await script(page), text);
  await page.close();
});

test('an own picture by file picker survives a reload', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.fallpetal.on = false; s.agedfilm.on = false; }));
  await page.setInputFiles('[data-test=background-file]', {
    name: 'stripes.png', mimeType: 'image/png',
    buffer: pngFile(192, 108, (x) => (x % 2 ? [250, 10, 10, 255] : [10, 10, 250, 255])),
  });
  await page.waitForFunction(() => globalThis.studio.app.settings.background.kind === 'picture');
  await settled(page);
  const shown = await canvasPixels(page);
  assert.deepEqual(Array.from(shown.data.subarray(0, 8)), [10, 10, 250, 255, 250, 10, 10, 255]);
  // With no effect on, the exported scene still renders the same background.
  const zip = await downloadOf(page, () => page.click('[data-test=save-scene]'));
  assert.equal(differingPixels(renderExportedScene(zip, 0).frame, shown), 0);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await page.inputValue('[data-test=background]'), 'picture:stripes.png');
  assert.equal(differingPixels(await canvasPixels(page), shown), 0);
  await page.close();
});

test('a picture too big to keep is used, with a note, and a reload says it is missing', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.fallpetal.on = false; s.agedfilm.on = false; }));
  await page.setInputFiles('[data-test=background-file]', { name: 'wide.bmp', mimeType: 'image/bmp', buffer: bmpFile(2400, 2400, () => [200, 100, 50]) });
  await page.waitForFunction(() => globalThis.studio.app.settings.background.kind === 'picture');
  await settled(page);
  assert.match(await page.textContent('.messages'), /wide\.bmp is used now but too big to keep in this browser/);
  const shown = await canvasPixels(page);
  assert.deepEqual(Array.from(shown.data.subarray(0, 4)), [200, 100, 50, 255]);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.match(await page.textContent('.messages'), /not in this browser: wide\.bmp/);
  assert.equal(await page.inputValue('[data-test=background]'), 'builtin');
  await page.close();
});

test('a picture dropped on the stage becomes the background', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.fallpetal.on = false; s.agedfilm.on = false; }));
  const png = pngFile(192, 108, (x, y) => [x, y, 77, 255]);
  await page.evaluate((bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], 'dropped.png', { type: 'image/png' }));
    const target = document.querySelector('.stage-box');
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, Array.from(png));
  await page.waitForFunction(() => globalThis.studio.app.settings.background.picture === 'dropped.png');
  await settled(page);
  const shown = await canvasPixels(page);
  assert.deepEqual(Array.from(shown.data.subarray((5 * 192 + 9) * 4, (5 * 192 + 9) * 4 + 4)), [9, 5, 77, 255]);
  await page.close();
});

test('an own picture can be forgotten once nothing uses it, and a reload does not bring it back', async () => {
  const page = await openStudio(browser.context, fragment());
  await page.setInputFiles('[data-test=background-file]', { name: 'gone.png', mimeType: 'image/png', buffer: pngFile(8, 8, () => [1, 2, 3, 255]) });
  await page.waitForFunction(() => globalThis.studio.app.settings.background.picture === 'gone.png');
  await settled(page);
  await page.click('[data-test="forget-gone.png"]');
  await page.waitForFunction(() => /gone\.png is in use by the background/.test(document.querySelector('.messages .message:first-child')?.textContent));
  await page.selectOption('[data-test=background]', 'builtin');
  await settled(page);
  // The picture leaves the list once the browser has committed the delete; the reload
  // comes at once after that.
  await page.click('[data-test="forget-gone.png"]');
  await page.waitForFunction(() => !document.querySelector('[data-test="forget-gone.png"]'));
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.doesNotMatch(await page.textContent('[data-test=own-pictures]'), /gone\.png/);
  assert.equal(await page.evaluate(() => globalThis.studio.app.pictures.has('gone.png')), false);
  await page.close();
});

test('a shared link whose picture is missing keeps its settings and applies them when it is added', async () => {
  const sky = pngFile(192, 108, (x, y) => [x, 255 - y, 90, 255]);
  const page = await openStudio(browser.context, fragment());
  await page.setInputFiles('[data-test=background-file]', { name: 'sky.png', mimeType: 'image/png', buffer: sky });
  await page.waitForFunction(() => globalThis.studio.app.settings.background.picture === 'sky.png');
  await settled(page);
  await setBox(page, 'film-grain', '21');
  await setBox(page, 'petal-sway', '-25');
  const link = page.url();
  const text = await script(page);
  const frame = await canvasPixels(page);
  await page.close();
  const other = await launch();
  try {
    const shared = await other.context.newPage();
    await shared.goto(link);
    await shared.waitForSelector('body[data-ready="true"]');
    assert.match(await shared.textContent('.messages'), /not in this browser: sky\.png; add it with “Add pictures”/);
    // The settings wait whole: the values are the link's, the address is the link.
    assert.equal(await shared.inputValue('[data-test=film-grain-box]'), '21');
    assert.equal(await shared.inputValue('[data-test=petal-sway-box]'), '-25');
    assert.equal(await shared.inputValue('[data-test=background]'), 'builtin');
    assert.equal(shared.url(), link);
    // A change meanwhile keeps the link in the address too.
    await setBox(shared, 'petal-wind', '3');
    assert.equal(shared.url(), link);
    await shared.setInputFiles('[data-test=add-pictures]', { name: 'sky.png', mimeType: 'image/png', buffer: sky });
    // The stand-in keeps the picture's name with the built-in landscape in its place.
    await shared.waitForFunction(() => globalThis.studio.app.settings.background.kind === 'picture');
    await settled(shared);
    assert.equal(await script(shared), text);
    assert.equal(await shared.inputValue('[data-test=petal-wind-box]'), '1', 'the link, whole');
    assert.equal(differingPixels(await canvasPixels(shared), frame), 0);
    assert.equal(shared.url(), link, 'the link\'s settings, now in the address as they stand');
  } finally {
    await other.close();
  }
});
