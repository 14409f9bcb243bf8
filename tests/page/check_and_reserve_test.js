// Two guarantees of the page's face that need the module itself: fx_check_text never keeps
// the findings of an earlier call once a call fails, and the memory reserve covers a call in
// which memory runs out more than once (fallpetal's "i" loading three pictures through
// AllocDIB, each failing), so that the call answers instead of trapping. The checker's texts
// are the C++ checker's: valid UTF-8 as itself.
// usage: check_and_reserve_test.js WASM_BIN_DIR
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { loadFxModule } = require('./fx_module.js');

const binDir = process.argv[2];
const FX = { OK: 0, BAD_BUFFER: 2, BAD_ARGUMENT: 3, NO_MEMORY: 5, TRAPPED: 7 };
const RGBA = 0;

// Checks a command given as UTF-8 (the face takes bytes).
function checker(fx) {
  const bytes = (text) => Buffer.from(text, 'utf8');
  return {
    check: (plugin, command) => fx.withBytes(bytes(plugin), (pp, pn) =>
      fx.withBytes(bytes(command), (cp, cn) => fx.m._fx_check_command(pp, pn, cp, cn))),
    text: () => fx.text(fx.m._fx_check_text()),
  };
}

test('fx_check_text holds nothing after a call that fails, whatever came before', async () => {
  const fx = await loadFxModule(binDir, 'fallpetal');
  const { check, text } = checker(fx);
  const failures = [
    ['glitter', () => check('glitter', 's,1'), -FX.BAD_ARGUMENT],
    ['no plug-in name', () => check('', 's,1'), -FX.BAD_ARGUMENT],
    ['no command bytes', () => fx.withText('fallpetal', (p, n) => fx.m._fx_check_command(p, n, 0, 3)), -FX.BAD_BUFFER],
    ['no buffers at all', () => fx.m._fx_check_command(0, 9, 0, 0), -FX.BAD_BUFFER],
    ['a command too long', () => check('fallpetal', `s,${'1'.repeat(70000)}`), -FX.BAD_ARGUMENT],
  ];
  for (const [what, fail, status] of failures) {
    assert.strictEqual(check('fallpetal', 'S,9,9,9,9,9'), 1);
    assert.match(text(), /'S' is no fallpetal command/);
    assert.strictEqual(fail(), status, `${what}: ${fx.lastError()}`);
    assert.strictEqual(text(), '', what);
  }
});

test('the page checker gives the C++ checker\'s texts: full-width characters, UTF-8 as itself', async () => {
  const fx = await loadFxModule(binDir, 'agedfilm');
  const { check, text } = checker(fx);
  const cases = [
    ['fallpetal', 's，4，2，1，14，3', ["'，' (U+FF0C) is a full-width comma: use ',' (the command holds 5 full-width characters)"]],
    ['fallpetal', 'ｓ,4', ["'ｓ' (U+FF53) is a full-width letter s: use 's'"]],
    ['fallpetal', 'p,花びら', ["'花びら' is ignored: 'p' takes no values"]],
    ['fallpetal', 'p,\x7f', ["'\\x7f' is ignored: 'p' takes no values"]],
  ];
  for (const [plugin, command, lines] of cases) {
    assert.strictEqual(check(plugin, command), lines.length, `${command}: ${text()}`);
    assert.deepStrictEqual(text().split('\n'), lines);
  }
});

test('on a stage, a sprite number none of its sprites has is a finding; without one, not', async () => {
  const fx = await loadFxModule(binDir, 'agedfilm');
  const { check, text } = checker(fx);
  assert.strictEqual(check('fallpetal', 'i,10,4,12,4,-1,1'), 0, text());
  assert.strictEqual(check('agedfilm', 's,1,3,2,25,50,11'), 0, text());
  assert.strictEqual(fx.create(32, 24), FX.OK, fx.lastError());
  assert.strictEqual(fx.spriteBuiltin(10, 'dust', 4), FX.OK, fx.lastError());
  assert.strictEqual(check('fallpetal', 'i,10,4,12,4,-1,1'), 1, text());
  assert.strictEqual(text(), 'value 3 (layer 1 sprite) 12 is declared by no sprite line: the layer shows nothing');
  assert.strictEqual(check('agedfilm', 's,1,3,2,25,50,11'), 1, text());
  assert.strictEqual(text(), 'value 6 (dust sprite) 11 is declared by no sprite line: no dust is drawn');
  assert.strictEqual(check('agedfilm', 's,1,3,2,25,50,10'), 0, text());
});

// Takes every block fx_alloc can still give, largest first, down to single bytes, then gives
// back the smallest ones up to `spare` bytes: room for the command's copy and small records,
// none for a picture.
function fillMemory(fx, spare) {
  const blocks = [];
  for (let size = 1 << 30; size >= 1; size = Math.floor(size / 2)) {
    for (let block = fx.m._fx_alloc(size); block; block = fx.m._fx_alloc(size)) blocks.push({ block, size });
  }
  let given = 0;
  while (blocks.length && given + blocks[blocks.length - 1].size <= spare) {
    const { block, size } = blocks.pop();
    fx.m._fx_free(block);
    given += size;
  }
  return blocks.map((b) => b.block);
}

test('a call in which memory runs out three times answers, and the instance works after', async () => {
  const W = 64, H = 48;
  const fx = await loadFxModule(binDir, 'fallpetal');
  assert.strictEqual(fx.create(W, H), FX.OK, fx.lastError());
  assert.strictEqual(fx.m._fx_set_seed(5), FX.OK);
  assert.strictEqual(fx.m._fx_initialize(0), FX.OK, fx.lastError());
  // Pictures of 96 x 32: each conversion for AllocDIB needs 9 KiB, more than a block of the
  // reserve gives back.
  const petal = Buffer.alloc(96 * 32 * 4);
  for (let i = 0; i < petal.length; i += 4) petal.set([200, 80 + (i % 97), 120, 255], i);
  for (const name of ['a.png', 'b.png', 'c.png']) assert.strictEqual(fx.picture(name, petal, 96, 32, RGBA), FX.OK, fx.lastError());
  const load = 'i,a.png,4,b.png,4,c.png,4';
  const command = fx.m._fx_alloc(load.length);
  fx.heap.set(Buffer.from(load, 'latin1'), command);
  const fill = fillMemory(fx, 2048);
  const status = fx.m._fx_message(command, load.length);
  assert.notStrictEqual(status, FX.TRAPPED, fx.lastError());
  assert.ok(status === FX.OK || status === FX.NO_MEMORY, `fx_message answered ${status}: ${fx.lastError()}`);
  for (const block of fill) fx.m._fx_free(block);
  // The same instance loads the pictures once memory is back, and the petals show.
  assert.strictEqual(fx.m._fx_message(command, load.length), FX.OK, fx.lastError());
  assert.strictEqual(fx.message('s,1,3,0,0,0'), FX.OK, fx.lastError());
  const blank = fx.frameBgr();
  let changed = 0;
  for (let tick = 0; tick < 40; ++tick) {
    assert.strictEqual(fx.m._fx_timer(), FX.OK, fx.lastError());
    assert.strictEqual(fx.m._fx_frame_from_background(), FX.OK, fx.lastError());
    assert.strictEqual(fx.m._fx_draw(), FX.OK, fx.lastError());
    if (!fx.frameBgr().equals(blank)) changed++;
  }
  assert.ok(changed > 0, 'no petal was drawn after memory came back');
  fx.m._fx_free(command);
});
