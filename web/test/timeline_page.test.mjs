// The timeline on the page: scenes open with every line on it and play as fxpreview plays
// their export at any tick, between cues too; the playhead moves from the keyboard; the
// controls set cues at the playhead; a drag is one undo step; a script with waits pasted gives
// the timeline back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { tmpdir } from 'node:os';
import { spawnSync } from 'node:child_process';
import { zipSync, unzipSync, strToU8 } from 'fflate';
import { launch, openStudio, root } from './browser.mjs';
import { fragment, canvasPixels, differingPixels, downloadOf, renderFrames, goToTick, cuesOf, settled, fxpreview, pngFile } from './helpers.mjs';

let browser;
before(async () => {
  browser = await launch();
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write']);
});
after(async () => { await browser.close(); });

const open = async (page, name, buffer) => {
  const handled = Number(await page.getAttribute('[data-test=open-scene]', 'data-opened') || 0);
  await page.setInputFiles('[data-test=open-scene]', { name, mimeType: 'application/octet-stream', buffer });
  await page.waitForFunction((n) => Number(document.querySelector('[data-test=open-scene]').dataset.opened || 0) > n, handled);
  await settled(page);
};

const atLines = (scene) => scene.split('\n').map((l) => l.trim()).filter((l) => l.startsWith('at ')).map((l) => l.replace(/\s+/g, ' '));

// The page at each tick against fxpreview's frames of the page's own export.
async function playsAsExported(page, ticks, what) {
  const shown = new Map();
  for (const t of ticks) {
    await goToTick(page, t);
    shown.set(t, await canvasPixels(page));
  }
  const zip = await downloadOf(page, () => page.click('[data-test=save-scene]'));
  const { frames, scene } = renderFrames(zip, ticks);
  for (const t of ticks) assert.equal(differingPixels(frames.get(t), shown.get(t)), 0, `${what}: tick ${t}`);
  return scene;
}

const examples = join(root, 'examples');
const exampleFiles = () => Object.fromEntries(readdirSync(examples).filter((n) => n.endsWith('.png'))
  .map((n) => [n, new Uint8Array(readFileSync(join(examples, n)))]));

test('every example scene opens with all its lines on the timeline and plays as its export does, between cues too', async () => {
  for (const name of readdirSync(examples).filter((n) => n.endsWith('.scene'))) {
    const text = readFileSync(join(examples, name), 'utf8');
    const page = await openStudio(browser.context, fragment());
    await open(page, `${name}.zip`, Buffer.from(zipSync({ [name]: strToU8(text), ...exampleFiles() })));
    assert.doesNotMatch(await page.textContent('[data-test=open-notes]'), /“at /, `${name}: no line is listed as not shown`);
    assert.deepEqual(await cuesOf(page), atLines(text), `${name}: the timeline holds every line`);
    const ticks = atLines(text).map((l) => Number(l.split(' ')[1]));
    const last = Math.max(...ticks);
    const between = [1, Math.floor(last / 2) + 1, last - 1, last, last + 7].filter((t, k, all) => t > 0 && all.indexOf(t) === k);
    const scene = await playsAsExported(page, between, name);
    assert.deepEqual(atLines(scene), atLines(text), `${name}: the export carries the same cues`);
    await page.close();
  }
});

// Two scenes of later changes: settings, adds, loads, one-shots and questions at later ticks.
const LATER = [
  ['screen 192 108', 'background builtin:landscape', 'sprite 1 12 builtin:petal-large', 'sprite 2 12 builtin:petal-medium',
    'sprite 3 12 builtin:petal-small', 'sprite 10 4 builtin:dust', 'plugin agedfilm 0', 'plugin fallpetal', 'seed 4242',
    'ticks 400', 'rate 30', 'frames 0',
    'at 0 fallpetal i,1,12,2,12,3,12', 'at 0 fallpetal s,12,1,0,10,2', 'at 90 fallpetal g', 'at 150 fallpetal s,3,3,2,14,4',
    'at 150 fallpetal n', 'at 200 fallpetal t,-1,0,-4,0,0', 'at 240 agedfilm s,0,3,1,40,60,10', 'at 250 agedfilm s,1,6,3,90,150,10',
    'at 260 agedfilm s,2,9,5,140,240,10', 'at 300 fallpetal i,3,12,-1,1', 'at 330 fallpetal e', 'at 360 agedfilm s,-1,0,0,0,0,10',
    'at 360 fallpetal x'].join('\n'),
  ['screen 200 120', 'background #203050', 'sprite 10 4 builtin:dust', 'plugin fallpetal', 'plugin agedfilm 1', 'seed 7',
    'ticks 200', 'rate 24', 'frames 10',
    'at 0 fallpetal i,builtin:petal-large,12,builtin:petal-small,12', 'at 0 fallpetal s,6,2,-1,12,3', 'at 0 fallpetal f',
    'at 0 agedfilm s,1,4,2,80,120,10', 'at 40 fallpetal h', 'at 55 fallpetal p', 'at 70 fallpetal r',
    'at 90 fallpetal i,builtin:petal-medium,12', 'at 90 fallpetal s,2,4,3,6,1', 'at 120 agedfilm s,3,12,10,200,300,10'].join('\n'),
];

test('scenes with later cues open whole, play as fxpreview plays their export, and show the answers of g and n', async () => {
  for (const [k, text] of LATER.entries()) {
    const page = await openStudio(browser.context, fragment());
    await open(page, `later-${k}.scene`, Buffer.from(text));
    assert.deepEqual(await cuesOf(page), atLines(text), `scene ${k}: every line is a cue`);
    const ticks = k === 0 ? [89, 90, 151, 205, 245, 255, 299, 301, 340, 380] : [39, 41, 60, 75, 95, 125, 180];
    await playsAsExported(page, ticks, `scene ${k}`);
    if (k === 0) {
      await goToTick(page, 200);
      // The controls show the values in force: the s of tick 150 with the t of tick 200.
      assert.equal(await page.inputValue('[data-test=petal-interval-box]'), '2');
      assert.equal(await page.inputValue('[data-test=petal-wind-box]'), '-2');
      await page.click('[data-test=lane-fallpetal] [data-test=cue][data-tick="90"]');
      assert.match(await page.textContent('[data-test=cue-answer]'), /answer: result 0, text “s\|12,1,0,10,2”/);
    }
    await page.close();
  }
});

test('the playhead moves by tick, by cue, to the ends and to a typed tick, and the controls follow it', async () => {
  const page = await openStudio(browser.context, fragment());
  await open(page, 'later.scene', Buffer.from(LATER[0]));
  await page.click('[data-test=home]');
  await page.waitForFunction(() => globalThis.studio.app.stage.tick === 0);
  await page.locator('[data-test=stage-frame]').click();
  const moves = [['Shift+ArrowRight', 90], ['Shift+ArrowRight', 150], ['ArrowRight', 151], ['ArrowLeft', 150], ['ArrowLeft', 149],
    ['Shift+ArrowLeft', 90], ['End', 360], ['Shift+ArrowLeft', 330], ['Home', 0]];
  for (const [key, tick] of moves) {
    await page.keyboard.press(key);
    await page.waitForFunction((t) => globalThis.studio.app.stage.tick === t, tick);
    await settled(page);
    assert.equal(await page.inputValue('[data-test=go-tick]'), String(tick), key);
  }
  // Dragging on the ruler scrubs: the playhead follows the pointer, the frame is that tick's.
  const ruler = await page.locator('[data-test=ruler]').boundingBox();
  await page.mouse.move(ruler.x + 1, ruler.y + ruler.height / 2);
  await page.mouse.down();
  for (let i = 1; i <= 10; i++) await page.mouse.move(ruler.x + (i * ruler.width) / 20, ruler.y + ruler.height / 2);
  await page.mouse.up();
  await page.waitForFunction(() => globalThis.studio.app.stage.tick > 150 && globalThis.studio.app.stage.tick < 210);
  await settled(page);
  const scrubbed = await canvasPixels(page);
  const at = Number(await page.inputValue('[data-test=go-tick]'));
  await goToTick(page, 0);
  await goToTick(page, at);
  assert.equal(differingPixels(await canvasPixels(page), scrubbed), 0, `the frame of tick ${at} after scrubbing`);
  await goToTick(page, 160);
  assert.equal(await page.inputValue('[data-test=petal-interval-box]'), '3');
  assert.match(await page.textContent('[data-test=seconds]'), /^5\.33 s of 12\.00 s/);
  await goToTick(page, 100);
  assert.equal(await page.inputValue('[data-test=petal-interval-box]'), '12', 'back before the cue, the values before it');
  await page.close();
});

test('a change while paused sets the cue at the playhead; a slider drag and a cue drag are one undo step each', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.seed = 3; }));
  await goToTick(page, 45);
  const before = await canvasPixels(page);
  const cuesBefore = await cuesOf(page);
  // A slider dragged over many positions.
  const slider = page.locator('[data-test=film-grain-slider]');
  await slider.scrollIntoViewIfNeeded();
  const box = await slider.boundingBox();
  await page.mouse.move(box.x + 2, box.y + box.height / 2);
  await page.mouse.down();
  for (let i = 1; i <= 30; i++) await page.mouse.move(box.x + 2 + (i * (box.width - 4)) / 30, box.y + box.height / 2);
  await page.mouse.up();
  await settled(page);
  const grain = await page.inputValue('[data-test=film-grain-box]');
  assert.notEqual(grain, '8');
  assert.deepEqual(await cuesOf(page), [...cuesBefore, `at 45 agedfilm s,2,${grain},6,150,300,10`], 'one cue, at the playhead');
  await page.click('[data-test=undo]');
  await settled(page);
  assert.deepEqual(await cuesOf(page), cuesBefore, 'one undo takes the whole drag back');
  assert.equal(differingPixels(await canvasPixels(page), before), 0);
  // A cue mark dragged along its lane.
  await page.fill('[data-test=film-grain-box]', '20');
  await page.press('[data-test=film-grain-box]', 'Enter');
  await settled(page);
  const mark = page.locator('[data-test=lane-agedfilm] [data-test=cue][data-tick="45"]');
  const m = await mark.boundingBox();
  const lane = await page.locator('[data-test=lane-agedfilm]').boundingBox();
  await page.mouse.move(m.x + m.width / 2, m.y + m.height / 2);
  await page.mouse.down();
  for (let i = 1; i <= 20; i++) await page.mouse.move(m.x + m.width / 2 + (i * lane.width) / 40, m.y + m.height / 2);
  await page.mouse.up();
  await settled(page);
  const moved = (await cuesOf(page)).filter((c) => c.includes('s,2,20,6'));
  assert.equal(moved.length, 1);
  const movedTick = Number(moved[0].split(' ')[1]);
  assert.ok(movedTick > 100, `moved to tick ${movedTick}`);
  assert.equal(await page.inputValue('[data-test=film-grain-box]'), '8', 'at 45 the film is as before again');
  await page.click('[data-test=undo]');
  await settled(page);
  assert.ok((await cuesOf(page)).includes('at 45 agedfilm s,2,20,6,150,300,10'), 'one undo puts the cue back');
  // From the keyboard: a typed tick, a move by a tick, a copy to the playhead, a delete.
  await page.click('[data-test=lane-agedfilm] [data-test=cue][data-tick="45"]');
  await page.fill('[data-test=cue-tick]', '60');
  await page.press('[data-test=cue-tick]', 'Enter');
  await settled(page);
  assert.ok((await cuesOf(page)).includes('at 60 agedfilm s,2,20,6,150,300,10'));
  await page.focus('[data-test=lane-agedfilm] [data-test=cue][data-tick="60"]');
  await page.keyboard.press('ArrowRight');
  await settled(page);
  assert.ok((await cuesOf(page)).includes('at 61 agedfilm s,2,20,6,150,300,10'));
  await page.click('[data-test=cue-copy]');
  await settled(page);
  assert.ok((await cuesOf(page)).includes('at 45 agedfilm s,2,20,6,150,300,10'), 'copied to the playhead');
  await page.focus('[data-test=lane-agedfilm] [data-test=cue][data-tick="61"]');
  await page.keyboard.press('Delete');
  await settled(page);
  assert.ok(!(await cuesOf(page)).includes('at 61 agedfilm s,2,20,6,150,300,10'));
  // Ctrl+C on a mark, then Ctrl+V sets the cue at the playhead.
  await page.focus('[data-test=lane-agedfilm] [data-test=cue][data-tick="45"]');
  await page.keyboard.press('Control+c');
  await goToTick(page, 80);
  await page.locator('[data-test=stage-frame]').click();
  await page.keyboard.press('Control+v');
  await settled(page);
  assert.ok((await cuesOf(page)).includes('at 80 agedfilm s,2,20,6,150,300,10'), 'pasted at the playhead');
  await page.close();
});

test('a ramp writes s cues at its step between the looks at its ends, and plays as exported', async () => {
  const page = await openStudio(browser.context, fragment((s) => { s.seed = 11; s.agedfilm.s = [-1, 0, 0, 0, 0, 10]; }));
  await goToTick(page, 60);
  await page.click('[data-test=film-preset-strong]');
  await settled(page);
  await page.click('[data-test=ramp-open]');
  // Opened, it offers the span from the film's setting before the playhead to the playhead.
  await page.waitForFunction(() => document.querySelector('[data-test=ramp-to]').value === '60');
  assert.equal(await page.inputValue('[data-test=ramp-from]'), '0');
  await page.selectOption('[data-test=ramp-plugin]', 'agedfilm');
  await page.fill('[data-test=ramp-from]', '0');
  await page.fill('[data-test=ramp-to]', '60');
  await page.fill('[data-test=ramp-step]', '15');
  await page.click('[data-test=ramp-write]');
  await settled(page);
  const film = (await cuesOf(page)).filter((c) => c.includes('agedfilm'));
  assert.deepEqual(film.map((c) => Number(c.split(' ')[1])), [0, 15, 30, 45, 60]);
  assert.match(film[0], /s,-1,0,0,0,0,10$/);
  await playsAsExported(page, [14, 16, 31, 50, 61], 'the ramp');
  await page.close();
});

test('a printed script with waits pasted gives the same timeline back', async () => {
  const page = await openStudio(browser.context, fragment());
  await open(page, 'later.scene', Buffer.from(LATER[0]));
  const cues = await cuesOf(page);
  await page.click('[data-test=copy-all]');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(copied, /\nwait 90\n/);
  await page.evaluate(() => globalThis.studio.app.timeline.edit(() => [{ tick: 0, plugin: 'fallpetal', text: 's,1,1,1,1,1' }]));
  await settled(page);
  await page.fill('[data-test=paste]', copied);
  await page.click('[data-test=paste-apply]');
  await settled(page);
  assert.deepEqual(await cuesOf(page), cues);
  assert.doesNotMatch(await page.textContent('[data-test=paste-notes]'), /left out/, 'the script\'s other statements are no faults');
  await page.close();
});

// `fxpreview --print-script` of the page's exported scene, run in the unpacked folder.
function printedByFxpreview(zipPath, shell) {
  const dir = mkdtempSync(join(tmpdir(), 'fx-studio-print-'));
  try {
    for (const [name, bytes] of Object.entries(unzipSync(readFileSync(zipPath)))) writeFileSync(join(dir, name), bytes);
    const run = spawnSync(fxpreview, ['--print-script', '--copy-hints', shell, 'studio.scene'], { cwd: dir, encoding: 'utf8' });
    assert.ok(run.status === 0 || run.status === 3, run.stderr);
    return run.stdout;
  } finally {
    rmSync(dir, { recursive: true, force: true });
    rmSync(dirname(zipPath), { recursive: true, force: true });
  }
}

test('the Script panel prints the whole timeline as fxpreview --print-script prints the exported scene', async () => {
  const page = await openStudio(browser.context, fragment());
  await page.setInputFiles('[data-test=add-pictures]', { name: 'my dust.png', mimeType: 'image/png', buffer: pngFile(16, 4, (x) => [x * 9, 80, 40, 255]) });
  await page.waitForFunction(() => globalThis.studio.app.pictures.has('my dust.png'));
  await open(page, 'later.scene', Buffer.from(LATER[0].replace('sprite 10 4 builtin:dust', 'sprite 10 4 my dust.png')));
  for (const shell of ['cmd', 'sh']) {
    await page.selectOption('[data-test=script-shell]', shell);
    await page.click('[data-test=copy-all]');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const zip = await downloadOf(page, () => page.click('[data-test=save-scene]'));
    assert.equal(copied, printedByFxpreview(zip, shell), shell);
    assert.match(copied, /\nwait 90\n# answers[^\n]*\nsend fallpetal g\n/);
    assert.match(copied, /my dust\.png/);
    const shown = await page.$$eval('[data-test=script] [data-test^=script-line-]', (items) => items.length);
    assert.equal(shown, copied.trimEnd().split('\n').length, 'a line of the panel for each line printed');
  }
  await page.close();
});

test('the address holds the timeline and the playhead\'s tick: a reload shows the same frame of the same scene', async () => {
  const page = await openStudio(browser.context, fragment());
  await open(page, 'later.scene', Buffer.from(LATER[0]));
  await goToTick(page, 245);
  const cues = await cuesOf(page);
  const frame = await canvasPixels(page);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await settled(page);
  assert.equal(await page.inputValue('[data-test=go-tick]'), '245');
  assert.deepEqual(await cuesOf(page), cues);
  assert.equal(differingPixels(await canvasPixels(page), frame), 0);
  await page.close();
});

test('paste notes quote long lines cut short', async () => {
  const page = await openStudio(browser.context, fragment());
  const long = `fallpetal s,1, 2${',9'.repeat(5000)}`;
  await page.fill('[data-test=paste]', `${long}\n${'x'.repeat(10000)}`);
  await page.click('[data-test=paste-apply]');
  await settled(page);
  const notes = await page.$$eval('[data-test=paste-notes] li', (items) => items.map((li) => li.textContent));
  assert.ok(notes.length >= 2, JSON.stringify(notes));
  for (const note of notes) assert.ok(note.length < 300, `a note of ${note.length} characters`);
  assert.ok(notes.some((n) => /s,1, 2,9,9.*… \(10006 characters\)/.test(n)), 'the note says how long the command is');
  await page.close();
});

test('a loop range plays from its first tick to its last and back, over and over', async () => {
  const page = await openStudio(browser.context, fragment());
  await page.fill('[data-test=loop-from]', '5');
  await page.press('[data-test=loop-from]', 'Enter');
  await page.fill('[data-test=loop-to]', '15');
  await page.press('[data-test=loop-to]', 'Enter');
  await page.check('[data-test=loop-on]');
  // Every tick shown while playing, from the page's own frames.
  await page.evaluate(() => {
    const seen = [];
    globalThis.seenTicks = seen;
    const look = () => { seen.push(globalThis.studio.app.stage.tick); if (seen.length < 100000) requestAnimationFrame(look); };
    requestAnimationFrame(look);
  });
  await page.click('[data-test=play]');
  // Twice round: the tick falls back twice.
  await page.waitForFunction(() => globalThis.seenTicks.filter((t, k, all) => k && t < all[k - 1]).length >= 2);
  await page.click('[data-test=play]');
  const seen = await page.evaluate(() => globalThis.seenTicks);
  assert.ok(Math.max(...seen) <= 15, `the last tick shown is ${Math.max(...seen)}`);
  const after = seen.slice(seen.findIndex((t, k) => k && t < seen[k - 1]));
  assert.ok(Math.min(...after) >= 5, `after the first round the first tick shown is ${Math.min(...after)}`);
  await page.close();
});
