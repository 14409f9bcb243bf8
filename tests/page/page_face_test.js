// The page's C face on the real modules: every argument check answers its status and a
// message, the entry points answer as the plug-ins do, and nothing a caller passes reaches
// outside the module's memory.
// usage: page_face_test.js WASM_BIN_DIR
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { loadFxModule } = require('./fx_module.js');

const binDir = process.argv[2];
const FX = { OK: 0, BAD_SIZE: 1, BAD_BUFFER: 2, BAD_ARGUMENT: 3, NO_STAGE: 4, NOT_STARTED: 6 };
const RGBA = 0, BGR = 1;

async function stage(name, width = 64, height = 48) {
  const fx = await loadFxModule(binDir, name);
  assert.strictEqual(fx.create(width, height), FX.OK, fx.lastError());
  return fx;
}

function expectStatus(fx, status, expected, messagePart) {
  assert.strictEqual(status, expected, `status ${status}, message "${fx.lastError()}"`);
  if (messagePart) assert.match(fx.lastError(), messagePart);
  if (expected === FX.OK) assert.strictEqual(fx.lastError(), '');
}

test('screen sizes outside 2..8192 are refused and the stage stays as it was', async () => {
  const fx = await stage('agedfilm', 10, 10);
  for (const [w, h] of [[1, 5], [5, 1], [0, 0], [-3, 100], [8193, 2], [2, 8193], [2147483647, 2]]) {
    expectStatus(fx, fx.create(w, h), FX.BAD_SIZE, /outside 2\.\.8192/);
    assert.strictEqual(fx.m._fx_frame_bytes(), 10 * 10 * 3);
  }
  expectStatus(fx, fx.create(8192, 2), FX.OK);
  expectStatus(fx, fx.create(2, 2), FX.OK);
});

test('without a stage every call answers FX_NO_STAGE and no frame', async () => {
  const fx = await loadFxModule(binDir, 'fallpetal');
  const calls = [
    () => fx.m._fx_set_background_color(0x102030), () => fx.backgroundBuiltin('landscape'),
    () => fx.spriteBuiltin(1, 'dust', 4), () => fx.picture('a', Buffer.alloc(4), 1, 1, RGBA),
    () => fx.m._fx_initialize(0), () => fx.message('g'), () => fx.m._fx_timer(),
    () => fx.m._fx_draw(), () => fx.m._fx_frame_from_background(), () => fx.writeFrame(Buffer.alloc(12)),
  ];
  for (const call of calls) expectStatus(fx, call(), FX.NO_STAGE, /fx_create/);
  assert.strictEqual(fx.m._fx_frame_bgr(), 0);
  assert.strictEqual(fx.m._fx_frame_bytes(), 0);
  assert.strictEqual(fx.m._fx_frame_rgba(), 0);
});

test('the entry points wait for fx_initialize', async () => {
  for (const name of ['fallpetal', 'agedfilm']) {
    const fx = await stage(name);
    for (const call of [() => fx.message('g'), () => fx.m._fx_timer(), () => fx.m._fx_draw()]) {
      expectStatus(fx, call(), FX.NOT_STARTED, /fx_initialize/);
    }
    expectStatus(fx, fx.m._fx_initialize(0), FX.OK);
    expectStatus(fx, fx.m._fx_timer(), FX.OK);
    expectStatus(fx, fx.m._fx_draw(), FX.OK);
  }
});

test('pictures: sides, formats, cells and buffers are checked', async () => {
  const fx = await stage('fallpetal');
  const heapEnd = () => fx.heap.length;
  const cases = [
    { what: 'width 0', w: 0, h: 4, status: FX.BAD_SIZE },
    { what: 'height 100000', w: 4, h: 100000, status: FX.BAD_SIZE },
    { what: 'width 8193', w: 8193, h: 1, status: FX.BAD_SIZE },
    { what: 'format 2', w: 2, h: 2, format: 2, status: FX.BAD_ARGUMENT },
    { what: 'RGBA one byte short', w: 3, h: 2, bytes: 3 * 2 * 4 - 1, status: FX.BAD_BUFFER },
    { what: 'BGR one byte short', w: 3, h: 2, format: BGR, bytes: 17, status: FX.BAD_BUFFER },
    { what: 'null pixels', w: 2, h: 2, pointer: () => 0, status: FX.BAD_BUFFER },
    { what: 'past the memory end', w: 2, h: 2, pointer: () => heapEnd() - 8, status: FX.BAD_BUFFER },
    { what: 'wrapping address', w: 2, h: 2, pointer: () => -16, status: FX.BAD_BUFFER },
    { what: 'cells 0', w: 4, h: 2, cells: 0, status: FX.BAD_ARGUMENT },
    { what: 'more cells than columns', w: 4, h: 2, cells: 5, status: FX.BAD_ARGUMENT },
    { what: 'a good sheet', w: 4, h: 2, cells: 4, status: FX.OK },
    { what: 'a good BGR picture', w: 3, h: 1, format: BGR, status: FX.OK },
  ];
  for (const c of cases) {
    const format = c.format ?? RGBA;
    const bytes = c.bytes ?? c.w * c.h * (format === BGR ? 3 : 4);
    const buffer = fx.m._fx_alloc(Math.max(bytes, 1));
    const pointer = c.pointer ? c.pointer() : buffer;
    const results = [fx.m._fx_add_sprite(5, pointer, bytes, c.w, c.h, format, c.cells ?? 1)];
    if (c.cells === undefined) {
      results.push(fx.m._fx_set_background(pointer, bytes, c.w, c.h, format));
      results.push(fx.withText('leaf', (n, nn) => fx.m._fx_add_picture(n, nn, pointer, bytes, c.w, c.h, format)));
    }
    fx.m._fx_free(buffer);
    for (const status of results) assert.strictEqual(status, c.status, `${c.what}: ${fx.lastError()}`);
  }
});

test('names and commands: lengths, NULs and built-in names are checked', async () => {
  const fx = await stage('fallpetal');
  expectStatus(fx, fx.spriteBuiltin(1, 'leaf', 4), FX.BAD_ARGUMENT, /unknown built-in picture 'leaf'.*petal-large/);
  expectStatus(fx, fx.spriteBuiltin(1, 'dust\0', 4), FX.BAD_ARGUMENT, /the name holds a NUL byte at byte 5/);
  expectStatus(fx, fx.picture('leaf\0.png', Buffer.alloc(4), 1, 1, RGBA), FX.BAD_ARGUMENT,
    /the name holds a NUL byte at byte 5/);
  expectStatus(fx, fx.backgroundBuiltin('\0landscape'), FX.BAD_ARGUMENT, /NUL byte at byte 1/);
  expectStatus(fx, fx.spriteBuiltin(1, 'dust', 0), FX.BAD_ARGUMENT, /cells 0/);
  expectStatus(fx, fx.backgroundBuiltin('x'.repeat(1025)), FX.BAD_ARGUMENT, /1025 bytes/);
  expectStatus(fx, fx.withText('', (p) => fx.m._fx_set_background_builtin(p, 0)), FX.BAD_ARGUMENT);
  expectStatus(fx, fx.m._fx_set_background_builtin(0, 4), FX.BAD_BUFFER, /null/);
  expectStatus(fx, fx.m._fx_set_background_color(0x1000000), FX.BAD_ARGUMENT);
  expectStatus(fx, fx.m._fx_initialize(0), FX.OK);
  expectStatus(fx, fx.message('s'.repeat(65537)), FX.BAD_ARGUMENT, /65537 bytes/);
  expectStatus(fx, fx.m._fx_message(fx.heap.length - 2, 8), FX.BAD_BUFFER, /module's memory/);
  expectStatus(fx, fx.m._fx_message(0, 0), FX.OK, null);
});

test('a command needs no terminating zero and ends at a NUL within its bytes', async () => {
  const fx = await stage('fallpetal');
  fx.m._fx_initialize(0);
  // "s,7,3,2,8,5" filling its block to the last byte, then "g" with a NUL and junk after it.
  expectStatus(fx, fx.message('s,7,3,2,8,5'), FX.OK);
  expectStatus(fx, fx.message('g\0s,1,1,1,1,1'), FX.OK);
  assert.strictEqual(fx.resultText(), 's|7,3,2,8,5');
  assert.strictEqual(fx.m._fx_result(), 0);
  // "g" as the very last byte of the module's memory: nothing after it is there to read.
  const last = fx.heap.length - 1;
  fx.heap[last] = 'g'.charCodeAt(0);
  fx.message('s,1,1,1,1,1');
  expectStatus(fx, fx.m._fx_message(last, 1), FX.OK);
  assert.strictEqual(fx.resultText(), 's|1,1,1,1,1');
  fx.message('p');
  fx.message('g');
  assert.strictEqual(fx.m._fx_result(), 1, 'paused');
  fx.message('x');
  assert.strictEqual(fx.resultText(), '', 'a command without an answer leaves the text empty');
});

test('agedfilm answers only through its picture: result 0 and no text', async () => {
  const fx = await stage('agedfilm');
  assert.strictEqual(fx.m._fx_initialize(1), FX.OK);
  assert.strictEqual(fx.m._fx_result(), 256, 'Initialize answers 256');
  fx.message('s,2,8,6,150,300,10');
  assert.strictEqual(fx.m._fx_result(), 0);
  assert.strictEqual(fx.resultText(), '');
});

test('fx_read_arguments reads with the plug-ins\' own reader', async () => {
  const fx = await loadFxModule(binDir, 'agedfilm');
  const values = fx.m._fx_alloc(4 * 8);
  const cases = [
    ['s,1,2', 8, [1, 2]], ['s,', 8, [0]], ['p', 8, []], ['', 8, []], ['s,1, 2', 8, [1, 0, 2]],
    ['s|-5;7', 8, [-5, 7]], ['s,4294967297,2147483648', 8, [1, -2147483648]],
    ['s,1,2,3,4', 2, [1, 2]], ['s,1\0,2', 8, [1]], ['s,5', 0, []],
  ];
  for (const [command, max, expected] of cases) {
    const count = fx.withText(command, (p, n) => fx.m._fx_read_arguments(p, n, values, max));
    const read = Array.from(new Int32Array(fx.heap.buffer, values, expected.length));
    assert.deepStrictEqual([count, read], [expected.length, expected], JSON.stringify(command));
  }
  assert.strictEqual(fx.withText('s,1', (p, n) => fx.m._fx_read_arguments(p, n, values, -1)), -FX.BAD_ARGUMENT);
  assert.strictEqual(fx.withText('s,1', (p, n) => fx.m._fx_read_arguments(p, n, values, 1025)), -FX.BAD_ARGUMENT);
  assert.strictEqual(fx.withText('s,1', (p, n) => fx.m._fx_read_arguments(p, n, 0, 1)), -FX.BAD_BUFFER);
  fx.m._fx_free(values);
});

test('fx_check_command tells what the plug-in makes of a command, without a stage', async () => {
  const fx = await loadFxModule(binDir, 'agedfilm');
  const check = (plugin, command) => fx.withText(plugin, (pp, pn) =>
    fx.withText(command, (cp, cn) => fx.m._fx_check_command(pp, pn, cp, cn)));
  const checkText = () => fx.text(fx.m._fx_check_text());
  const cases = [
    ['fallpetal', 'S,9,9,9,9,9', [/'S' is no fallpetal command.*'s', lower case/]],
    ['agedfilm', 'q,1', [/'q' is no agedfilm command \(its only letter: s\)/]],
    ['fallpetal', 's,99999999999999999999,1,0,0,0', [/99999999999999999999 is beyond 32 bits: the plug-in reads 1661992959/]],
    ['fallpetal', 't,-9999999999999,0,0,0,0', [/-9999999999999 is beyond 32 bits: the plug-in reads -1316134911/]],
    ['agedfilm', 's,1,3,2,25,50,10,7', [/',7' after the 6 values of 's' is ignored/]],
    ['fallpetal', 's,5,2', [/values 3 to 5 \(wind, sway, spin\) are missing: read as 0/]],
    ['agedfilm', 's,1,99,2,25,50,10', [/value 2 \(grain\) 99 is outside 0\.\.63/]],
    ['fallpetal', 's,5,2,1,12,3\0,9', [/a NUL at byte 13 ends the command: the plug-in never sees ',9'/]],
    ['fallpetal', 's,0,2, 1,12,3', [/value 1 \(interval\) 0 acts as 1/, /value 3 \(wind\) has no digits before ' '/,
      /',3' after the 5 values of 's' is ignored/]],
    ['agedfilm', 's,1,3,2,25,50,10', []],
    ['fallpetal', 'i,builtin:petal-large,12,builtin:petal-medium,12,builtin:petal-small,12', []],
  ];
  for (const [plugin, command, notes] of cases) {
    const count = check(plugin, command);
    const lines = checkText() === '' ? [] : checkText().split('\n');
    assert.strictEqual(count, notes.length, `${JSON.stringify(command)}: ${checkText()}`);
    assert.strictEqual(lines.length, notes.length);
    notes.forEach((note, i) => assert.match(lines[i], note));
    assert.strictEqual(fx.lastError(), '');
  }
  assert.strictEqual(check('glitter', 's,1'), -FX.BAD_ARGUMENT);
  assert.match(fx.lastError(), /no plug-in named 'glitter'/);
  assert.strictEqual(checkText(), '');
  assert.strictEqual(check('', 's,1'), -FX.BAD_ARGUMENT);
  assert.strictEqual(fx.m._fx_check_command(0, 9, 0, 0), -FX.BAD_BUFFER);
  assert.strictEqual(fx.withText('agedfilm', (p, n) => fx.m._fx_check_command(p, n, 0, 3)), -FX.BAD_BUFFER);
});

test('a checked command is not sent: the plug-in still gets it only through fx_message', async () => {
  const fx = await stage('fallpetal');
  expectStatus(fx, fx.m._fx_initialize(0), FX.OK);
  const checked = fx.withText('fallpetal', (pp, pn) =>
    fx.withText('s,5,2,1,12,3', (cp, cn) => fx.m._fx_check_command(pp, pn, cp, cn)));
  assert.strictEqual(checked, 0);
  expectStatus(fx, fx.message('g'), FX.OK);
  assert.strictEqual(fx.resultText(), 's|0,0,0,0,0');
  expectStatus(fx, fx.message('S,9,9,9,9,9'), FX.OK);
  expectStatus(fx, fx.message('g'), FX.OK);
  assert.strictEqual(fx.resultText(), 's|0,0,0,0,0', 'the upper-case letter changed nothing');
});

test('fx_alloc and fx_free refuse what they cannot do', async () => {
  const fx = await stage('agedfilm');
  assert.strictEqual(fx.m._fx_alloc(0), 0);
  assert.match(fx.lastError(), /fewer than 1 byte/);
  const block = fx.m._fx_alloc(64);
  fx.m._fx_free(block + 8);
  assert.match(fx.lastError(), /did not give/);
  fx.m._fx_set_background_color(0x1000000);
  assert.match(fx.lastError(), /colour/);
  fx.m._fx_free(block);
  assert.match(fx.lastError(), /colour/, 'a free that succeeds keeps the message');
  fx.m._fx_free(block);
  assert.match(fx.lastError(), /did not give/, 'a second free of one block frees nothing');
});

test('frames: written, read back and converted for a canvas', async () => {
  const fx = await stage('agedfilm', 3, 2);
  const bgr = Buffer.from([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18]);
  expectStatus(fx, fx.writeFrame(bgr.subarray(0, 17)), FX.BAD_BUFFER, /17 bytes given, 18 needed/);
  expectStatus(fx, fx.writeFrame(bgr), FX.OK);
  assert.deepStrictEqual(fx.frameBgr(), bgr);
  const rgba = fx.m._fx_frame_rgba();
  // The bottom row comes first in the frame and last on the canvas.
  assert.deepStrictEqual(Array.from(fx.heap.subarray(rgba, rgba + 24)),
    [12, 11, 10, 255, 15, 14, 13, 255, 18, 17, 16, 255, 3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255]);
  expectStatus(fx, fx.m._fx_set_background_color(0x0a0b0c), FX.OK);
  expectStatus(fx, fx.m._fx_frame_from_background(), FX.OK);
  assert.strictEqual(fx.m._fx_frame_rgba(), rgba, 'the canvas copy stays in one place');
  assert.deepStrictEqual(Array.from(fx.heap.subarray(rgba, rgba + 4)), [10, 11, 12, 255]);
});

test('the background fit places a picture as the previewer does, and fx_create stretches again', async () => {
  const fx = await stage('agedfilm', 4, 2);
  // A 1 x 2 picture, red over blue: stretched it covers the screen, fitted it stands in the
  // middle between black bars, filled it is cut to its middle.
  const picture = Buffer.from([255, 0, 0, 255, 0, 0, 255, 255]);
  const columns = () => {
    fx.withBytes(picture, (p, n) => fx.m._fx_set_background(p, n, 1, 2, RGBA));
    fx.m._fx_frame_from_background();
    const rgba = fx.m._fx_frame_rgba();
    return Array.from({ length: 4 }, (_, x) => fx.heap[rgba + 4 * x + 2] > 0 || fx.heap[rgba + 4 * x] > 0);
  };
  assert.deepStrictEqual(columns(), [true, true, true, true], 'stretch');
  expectStatus(fx, fx.m._fx_set_background_fit(1), FX.OK);
  assert.deepStrictEqual(columns(), [false, true, false, false], 'fit: one column, bars either side');
  expectStatus(fx, fx.m._fx_set_background_fit(2), FX.OK);
  assert.deepStrictEqual(columns(), [true, true, true, true], 'fill');
  for (const bad of [-1, 3, 2147483647]) expectStatus(fx, fx.m._fx_set_background_fit(bad), FX.BAD_ARGUMENT, /0, 1 or 2/);
  expectStatus(fx, fx.create(4, 2), FX.OK);
  assert.deepStrictEqual(columns(), [true, true, true, true], 'stretched after fx_create');
  const none = await loadFxModule(binDir, 'fallpetal');
  expectStatus(none, none.m._fx_set_background_fit(1), FX.NO_STAGE, /fx_create/);
});

test('fx_create finalises fallpetal and forgets sprites and pictures', async () => {
  const fx = await stage('fallpetal');
  const drawField = () => {
    fx.m._fx_initialize(0);
    fx.message('i,1,4,1,4,1,4');
    fx.message('f');
    fx.m._fx_frame_from_background();
    fx.m._fx_draw();
    return fx.frameBgr();
  };
  fx.spriteBuiltin(1, 'petal-small', 4);
  assert.ok(drawField().some((byte) => byte !== 0), 'the petals of sprite 1 are drawn');
  expectStatus(fx, fx.create(64, 48), FX.OK);
  fx.m._fx_initialize(0);
  fx.message('n');
  assert.strictEqual(fx.m._fx_result(), 0, 'Finalize gave the petals back');
  assert.ok(drawField().every((byte) => byte === 0), 'sprite 1 is gone with the old stage');
});

test('a picture the page does not hold loads as no picture, as a missing file does', async () => {
  const fx = await stage('fallpetal');
  fx.m._fx_initialize(0);
  expectStatus(fx, fx.message('i,gone.png,4,gone.png,4,gone.png,4'), FX.OK);
  fx.message('s,1,1,0,0,0');
  fx.message('f');
  expectStatus(fx, fx.m._fx_timer(), FX.OK);
  expectStatus(fx, fx.m._fx_frame_from_background(), FX.OK);
  expectStatus(fx, fx.m._fx_draw(), FX.OK);
  assert.ok(fx.frameBgr().every((byte) => byte === 0), 'nothing is drawn without a picture');
});

// Frame 5 of a fallpetal field of built-in pictures, written by the plug-in itself.
async function petalFrame(seed, variant = '') {
  const fx = await loadFxModule(binDir, 'fallpetal', {}, variant);
  if (seed !== undefined) fx.m._fx_set_seed(seed);
  fx.create(96, 64);
  fx.m._fx_set_background_color(0x203040);
  fx.m._fx_initialize(0);
  fx.message('i,builtin:petal-small,12,builtin:petal-small,12,builtin:petal-small,12');
  fx.message('s,2,2,1,8,3');
  fx.message('f');
  for (let tick = 0; tick < 5; ++tick) fx.m._fx_timer();
  fx.m._fx_frame_from_background();
  fx.m._fx_draw();
  return fx.frameBgr();
}

test('the seed fixes the frames; the single-file module draws the same', async () => {
  const first = await petalFrame(1234);
  assert.deepStrictEqual(await petalFrame(1234), first);
  assert.notDeepStrictEqual(await petalFrame(1235), first);
  assert.deepStrictEqual(await petalFrame(1234, '-single'), first);
  assert.ok(first.some((byte, i) => byte !== [0x40, 0x30, 0x20][i % 3]), 'petals were drawn');
});

test('a module that fails to load rejects its factory with the reason', async () => {
  const corrupt = new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 0xff, 0xff]);
  await assert.rejects(loadFxModule(binDir, 'agedfilm', { wasmBinary: corrupt,
    printErr: () => {} }), /CompileError|abort/);
  await assert.rejects(loadFxModule(binDir, 'leaf'), /unknown plug-in 'leaf'/);
});
