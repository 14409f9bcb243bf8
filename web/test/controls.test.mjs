// The controls and the script text: sliders write the commands, copy puts them on the
// clipboard, pasted commands move the controls, undo and snapshots bring settings back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openStudio } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, settled, script, steps, lastMessage, tickOf, framesPass } from './helpers.mjs';

let browser;
before(async () => {
  browser = await launch();
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write']);
});
after(async () => { await browser.close(); });

const box = (page, key) => page.inputValue(`[data-test=${key}-box]`);

test('a slider changes the command text and the copy button puts it on the clipboard', async () => {
  const page = await openStudio(browser.context, fragment());
  assert.match(await script(page), /send fallpetal s,4,2,1,14,3/);
  await page.focus('[data-test=petal-interval-slider]');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  await settled(page);
  assert.equal(await box(page, 'petal-interval'), '6');
  assert.match(await script(page), /send fallpetal s,6,2,1,14,3/);
  const line = await page.$$eval('[data-test=script] code', (codes) =>
    codes.find((c) => c.textContent === 'send fallpetal s,6,2,1,14,3').dataset.test);
  await page.click(`[data-test=${line.replace('script-line', 'copy')}]`);
  await page.waitForFunction(() => document.querySelector('.messages').textContent.includes('copied'));
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 's,6,2,1,14,3');
  await page.click('[data-test=copy-all]');
  await page.waitForFunction(() => document.querySelectorAll('.messages .message').length >= 2);
  const all = await page.evaluate(() => navigator.clipboard.readText());
  assert.deepEqual(all.split('\n').filter((l) => l && !l.startsWith('#')), ['sprite 1 12 builtin:petal-large',
    'sprite 2 12 builtin:petal-medium', 'sprite 3 12 builtin:petal-small', 'sprite 10 4 builtin:dust',
    'sprite 11 1 studio-clear.png', 'plugin agedfilm.dll 0', 'plugin fallpetal.dll', 'send agedfilm s,2,8,6,150,300,10',
    'send fallpetal i,1,12,2,12,3,12', 'send fallpetal s,6,2,1,14,3', 'send fallpetal f']);
  assert.match(all, /^# studio\.scene as a game script/);
  assert.match(all, /\n# seed 12345 is the previewer's own/);
  assert.match(all, /# builtin:dust is drawn by fxpreview: the game needs a picture file\nsprite 10 4 builtin:dust/);
  await page.close();
});

test('the checker\'s notes stand beside the commands the plug-in reads otherwise, as the controls change', async () => {
  const page = await openStudio(browser.context, fragment());
  const notes = () => page.$$eval('[data-test^=script-check-]', (n) => n.map((e) => e.textContent));
  assert.deepEqual(await notes(), []);
  for (const [key, value, expected] of [
    ['petal-interval', '0', ['value 1 (interval) 0 acts as 1']],
    // The film's commands come first in the default drawing order.
    ['film-ghost', '-7', ['value 1 (ghost) -7 switches the effect off, as -1 does', 'value 1 (interval) 0 acts as 1']],
    ['petal-interval', '5', ['value 1 (ghost) -7 switches the effect off, as -1 does']],
    ['film-ghost', '2', []],
  ]) {
    await page.fill(`[data-test=${key}-box]`, value);
    await page.press(`[data-test=${key}-box]`, 'Enter');
    await settled(page);
    assert.deepEqual(await notes(), expected, `${key} ${value}`);
  }
  await page.close();
});

test('pasted commands move the controls, shown as the plug-in reads them', async () => {
  const cases = [
    { text: 'fallpetal s,1, 2', boxes: { 'petal-interval': '1', 'petal-speed': '1', 'petal-wind': '2', 'petal-sway': '0' },
      notes: [/line 1: fallpetal s,1, 2: value 2 \(speed\) has no digits before ' ': read as 0/, /value 2 \(speed\) 0 acts as 1/] },
    { text: 'fallpetal: s,0,3,1,5,2', boxes: { 'petal-interval': '1', 'petal-speed': '3', 'petal-spin': '2' },
      notes: [/value 1 \(interval\) 0 acts as 1/] },
    { text: 'send fallpetal.dll s|9,4,-2,7,1', boxes: { 'petal-interval': '9', 'petal-wind': '-2' }, notes: [] },
    { text: 'agedfilm s,2,8,6,150,300,10', boxes: { 'film-ghost': '2', 'film-dust': '300' }, notes: [] },
    // Blanks after the commas make more values than they seem.
    { text: 'agedfilm s,1, 2, 3, 4, 5', boxes: { 'film-ghost': '1', 'film-grain': '0', 'film-flicker': '2' },
      notes: [/line 1: agedfilm s,1, 2, 3, 4, 5: value 2 \(grain\) has no digits before ' '/] },
    { text: 'agedfilm s,3,12', boxes: { 'film-ghost': '3', 'film-grain': '12', 'film-flicker': '0' },
      notes: [/values 3 to 6 \(flicker, .*\) are missing: read as 0/] },
    { text: 'at 0 agedfilm s,-4,1,1,1,1,10', boxes: { 'film-ghost': '-4' }, notes: [/value 1 \(ghost\) -4 switches the effect off, as -1 does/] },
    { text: 'fallpetal s,5,2,1,12,3\nfallpetal t,1,1,0,0,-3', boxes: { 'petal-interval': '6', 'petal-speed': '3', 'petal-spin': '0' },
      notes: [/adds to the values before it: now s,6,3,1,12,0/] },
    { text: '[plugin name="fallpetal" cmd="i,2,12,3,12,-1,1"]', layers: [['2', true], ['3', true], [null, false]], notes: [] },
  ];
  const page = await openStudio(browser.context, fragment());
  for (const c of cases) {
    await page.fill('[data-test=paste]', c.text);
    await page.click('[data-test=paste-apply]');
    await settled(page);
    await page.waitForFunction(() => document.querySelector('[data-test=paste-notes]').children.length > 0);
    for (const [key, value] of Object.entries(c.boxes || {})) {
      assert.equal(await box(page, key), value, `${c.text}: ${key}`);
    }
    for (const [k, [sprite, on]] of (c.layers || []).entries()) {
      assert.equal(await page.isChecked(`[data-test=layer-${k}-on]`), on, `${c.text}: layer ${k}`);
      if (sprite) assert.equal(await page.inputValue(`[data-test=layer-${k}-sprite]`), sprite);
    }
    const notes = await page.textContent('[data-test=paste-notes]');
    for (const n of c.notes) assert.match(notes, n, c.text);
    if (!c.notes.length) assert.equal(notes, 'taken as it stands', c.text);
  }
  assert.match(await script(page), /send fallpetal i,2,12,3,12,-1,1/);
  await page.close();
});

test('pasted lines that are not commands change nothing and are listed by number', async () => {
  const random = (() => {
    let x = 12345;
    let text = '';
    while (text.length < 1024 * 1024) {
      x = (x * 1103515245 + 12345) >>> 0;
      text += String.fromCharCode(x % 7 === 0 ? 10 : 32 + ((x >>> 8) % 95));
    }
    return text;
  })();
  const cases = [
    { text: 'x = 5', listed: /line 1: “x = 5” names neither plug-in; left out/ },
    { text: 'e = mc2', listed: /line 1: “e = mc2” names neither plug-in/ },
    { text: 'p = 0 ; pause flag', listed: /names neither plug-in/ },
    { text: 'i wonder where the petals go', listed: /names neither plug-in/ },
    { text: 'fallpetal S,4,2,1,14,3', listed: /line 1: “fallpetal S,4,2,1,14,3” 'S' is no fallpetal command: letters compare exactly/ },
    { text: 'hello world\nwait 30\nq,1,2', refused: /no line of the pasted text is a command for fallpetal or agedfilm/ },
    { text: random, refused: /1024 KB, more than a script section.*nothing was changed/ },
  ];
  const page = await openStudio(browser.context, fragment());
  const text = await script(page);
  await steps(page, 1);
  const reference = await canvasPixels(page);
  for (const c of cases) {
    await page.click('[data-test=restart]');
    await settled(page);
    // A block of one line that is no command is a block with no command: refused whole.
    // Set as a paste from the clipboard sets it (typing a megabyte would take minutes).
    await page.$eval('[data-test=paste]', (box, value) => { box.value = value; },
                     c.listed ? `${c.text}\nfallpetal s,4,2,1,14,3` : c.text);
    await page.click('[data-test=paste-apply]');
    await settled(page);
    if (c.listed) assert.match(await page.textContent('[data-test=paste-notes]'), c.listed, c.text);
    else assert.match(await lastMessage(page), c.refused, c.text.slice(0, 40));
    assert.equal(await script(page), text, c.text.slice(0, 40));
    await steps(page, 1);
    assert.equal(differingPixels(await canvasPixels(page), reference), 0, `${c.text.slice(0, 40)}: the frame after a tick`);
  }
  await page.close();
});

test('undo and redo bring back what one-shot commands did', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.agedfilm.on = false; }));
  // The frame of tick 3 as it is without "e", then "e" set at the playhead, tick 3.
  await steps(page, 3);
  const full = await canvasPixels(page);
  await page.click('[data-test=petal-e]');
  await settled(page);
  const emptied = await canvasPixels(page);
  assert.equal(await tickOf(page), 3, 'the cue is set at the playhead, which stays');
  assert.ok(differingPixels(full, emptied) > 200, 'e empties the screen');
  await page.click('[data-test=undo]');
  await settled(page);
  assert.equal(differingPixels(await canvasPixels(page), full), 0, 'undo: the petals are back');
  await page.click('[data-test=redo]');
  await settled(page);
  assert.equal(differingPixels(await canvasPixels(page), emptied), 0, 'redo: empty again');
  // A pasted block is one step, its one-shot command with it (both cues at the playhead).
  await page.click('[data-test=undo]');
  await settled(page);
  await page.fill('[data-test=paste]', 'fallpetal: s,9,2,1,14,3\nfallpetal: e');
  await page.click('[data-test=paste-apply]');
  await settled(page);
  assert.equal(await box(page, 'petal-interval'), '9');
  await page.click('[data-test=undo]');
  await settled(page);
  assert.equal(await box(page, 'petal-interval'), '4');
  assert.equal(differingPixels(await canvasPixels(page), full), 0, 'undo of the paste');
  await page.close();
});

test('undo and redo, and snapshots flipped A/B on the same tick', async () => {
  const page = await openStudio(browser.context, fragment());
  await steps(page, 3);
  const setBox = async (key, value) => {
    await page.fill(`[data-test=${key}-box]`, value);
    await page.press(`[data-test=${key}-box]`, 'Enter');
    await settled(page);
  };
  await page.fill('[data-test=snapshot-name]', 'calm');
  await page.click('[data-test=snapshot-save]');
  const calm = await canvasPixels(page);
  await setBox('film-grain', '30');
  await setBox('petal-wind', '-6');
  await page.fill('[data-test=snapshot-name]', 'rough');
  await page.click('[data-test=snapshot-save]');
  const rough = await canvasPixels(page);
  assert.ok(differingPixels(calm, rough) > 1000);
  await page.click('[data-test=undo]');
  await settled(page);
  assert.equal(await box(page, 'petal-wind'), '1');
  assert.equal(await box(page, 'film-grain'), '30');
  await page.click('[data-test=redo]');
  await settled(page);
  assert.equal(await box(page, 'petal-wind'), '-6');
  await page.click('[data-test=snapshot-show-calm]');
  await settled(page);
  assert.equal(await box(page, 'film-grain'), '8');
  assert.equal(differingPixels(await canvasPixels(page), calm), 0, 'snapshot calm on the same tick');
  await page.click('[data-test=snapshot-show-rough]');
  await page.click('[data-test=snapshot-flip]');
  await settled(page);
  assert.equal(differingPixels(await canvasPixels(page), calm), 0, 'flipped back to calm');
  await page.click('[data-test=snapshot-flip]');
  await settled(page);
  assert.equal(differingPixels(await canvasPixels(page), rough), 0, 'flipped to rough');
  await page.close();
});

test('number boxes refuse text and numbers past 32 bits, keeping the value', async () => {
  const page = await openStudio(browser.context, fragment());
  const before = await script(page);
  for (const [text, message] of [['abc', /“abc” is not a whole number; kept 2/], ['4294967296', /4294967296 is past the 32-bit range .*; kept 2/]]) {
    await page.fill('[data-test=petal-speed-box]', text);
    await page.press('[data-test=petal-speed-box]', 'Enter');
    await settled(page);
    assert.match(await page.textContent('.messages .message:first-child'), message);
    assert.equal(await box(page, 'petal-speed'), '2');
  }
  assert.equal(await script(page), before);
  await page.close();
});

test('space plays and pauses, the right arrow steps one tick', async () => {
  const page = await openStudio(browser.context, fragment());
  await page.click('h1');
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => globalThis.studio.app.stage.tick === 1);
  await page.keyboard.press(' ');
  await page.waitForFunction(() => globalThis.studio.app.stage.tick > 5);
  await page.keyboard.press(' ');
  await settled(page);
  const tick = await page.evaluate(() => globalThis.studio.app.stage.tick);
  await framesPass(page, 20);
  assert.equal(await page.evaluate(() => globalThis.studio.app.stage.tick), tick, 'paused');
  assert.match(await page.textContent('[data-test=tick]'), new RegExp(`tick ${tick}`));
  // On a check box, space ticks the box and leaves the transport alone.
  await page.focus('[data-test=split]');
  await page.keyboard.press(' ');
  assert.equal(await page.isChecked('[data-test=split]'), true);
  assert.equal(await page.evaluate(() => globalThis.studio.app.playing), false);
  await page.close();
});

test('looks: petal and film presets write their commands, randomise stays in range', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.agedfilm.s[5] = 3; }));
  await page.click('[data-test=petal-preset-storm]');
  await settled(page);
  assert.match(await script(page), /send fallpetal s,1,7,-9,4,14/);
  await page.click('[data-test=film-preset-strong]');
  await settled(page);
  assert.match(await script(page), /send agedfilm s,3,12,10,200,300,3/, 'the chosen dust sprite stands in for 10');
  // Off changes the five film values only: the dust sprite stays for the next look.
  await page.click('[data-test=film-preset-off]');
  await settled(page);
  assert.match(await script(page), /send agedfilm s,-1,0,0,0,0,3/);
  assert.equal(await page.inputValue('[data-test=film-sprite]'), '3');
  await page.click('[data-test=film-preset-subtle]');
  await settled(page);
  assert.match(await script(page), /send agedfilm s,1,3,2,25,50,3/);
  for (let i = 0; i < 5; i++) {
    await page.click('[data-test=petal-random]');
    await settled(page);
    const [interval, speed, wind, sway, spin] = (await script(page)).match(/send fallpetal s,([-\d,]+)/)[1].split(',').map(Number);
    assert.ok(interval >= 2 && interval <= 16 && speed >= 1 && speed <= 4 && Math.abs(wind) <= 4 && sway >= 0 && sway <= 24 && Math.abs(spin) <= 8);
  }
  await page.close();
});
