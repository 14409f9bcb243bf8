// The C face with the module's memory full: every entry point answers (FX_NO_MEMORY with a
// message naming the call, or its usual answer when it needs no memory) instead of trapping,
// and once memory is given back the same instance draws what a fresh one draws.
// usage: no_memory_test.js WASM_BIN_DIR
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { loadFxModule } = require('./fx_module.js');

const binDir = process.argv[2];
const FX = { OK: 0, NO_MEMORY: 5 };
const RGBA = 0;
const W = 64, H = 48;
const setUp = { fallpetal: ['i,builtin:petal-large,12,builtin:petal-large,12,builtin:petal-large,12', 's,1,3,40,2,0'],
  agedfilm: ['s,2,8,6,150,300,10'] };

// Takes every block fx_alloc can still give, largest first, down to single bytes.
function fillMemory(fx) {
  const blocks = [];
  for (let size = 1 << 30; size >= 1; size = Math.floor(size / 2)) {
    for (let block = fx.m._fx_alloc(size); block; block = fx.m._fx_alloc(size)) blocks.push(block);
  }
  return blocks;
}

// A block holding bytes, taken while memory is still free.
function place(fx, bytes) {
  const block = fx.m._fx_alloc(bytes.length);
  assert.ok(block, fx.lastError());
  fx.heap.set(bytes, block);
  return { block, bytes: bytes.length };
}

// The frames of a few ticks on a fresh stage with the landscape background.
function play(fx, name) {
  assert.strictEqual(fx.create(W, H), FX.OK, fx.lastError());
  assert.strictEqual(fx.m._fx_set_seed(7), FX.OK);
  assert.strictEqual(fx.backgroundBuiltin('landscape'), FX.OK, fx.lastError());
  assert.strictEqual(fx.spriteBuiltin(1, 'dust', 4), FX.OK, fx.lastError());
  assert.strictEqual(fx.m._fx_initialize(0), FX.OK, fx.lastError());
  for (const command of setUp[name]) assert.strictEqual(fx.message(command), FX.OK, fx.lastError());
  const frames = [];
  for (let tick = 0; tick < 5; ++tick) {
    assert.strictEqual(fx.m._fx_timer(), FX.OK, fx.lastError());
    assert.strictEqual(fx.m._fx_frame_from_background(), FX.OK, fx.lastError());
    assert.strictEqual(fx.m._fx_draw(), FX.OK, fx.lastError());
    const rgba = fx.m._fx_frame_rgba();
    assert.ok(rgba, fx.lastError());
    frames.push(Buffer.from(fx.heap.subarray(rgba, rgba + W * H * 4)));
  }
  return frames;
}

for (const name of ['fallpetal', 'agedfilm']) {
  test(`${name}: every entry point answers with the memory full, and works once it is freed`, async () => {
    const fx = await loadFxModule(binDir, name);
    assert.strictEqual(fx.create(W, H), FX.OK, fx.lastError());
    assert.strictEqual(fx.m._fx_initialize(0), FX.OK, fx.lastError());
    const pixels = place(fx, Buffer.alloc(4 * 4 * 4, 200));
    const frame = place(fx, Buffer.alloc(W * H * 3, 9));
    const text = (s) => place(fx, Buffer.from(s, 'latin1'));
    const landscape = text('landscape'), dust = text('dust'), leaf = text('leaf.png');
    const plugin = text(name);
    const command = text(setUp[name][0]), values = place(fx, Buffer.alloc(64));
    const scene = text('screen 64 48\nsprite 1 12 leaf.png\nplugin agedfilm 0\nticks 9\nat 3 agedfilm s,1,2,3,4,5,1\n');
    const sceneName = text('my.scene');
    const fill = fillMemory(fx);
    assert.ok(fill.length > 0);
    assert.strictEqual(fx.m._fx_alloc(1), 0, 'the memory is full');

    // Every entry point of the face, each with arguments that succeed when memory is free;
    // those marked `needs` must ask for memory and so must answer FX_NO_MEMORY here.
    const calls = {
      fx_alloc: { needs: true, call: () => (fx.m._fx_alloc(100) === 0 ? FX.NO_MEMORY : FX.OK) },
      fx_free: { call: () => (fx.m._fx_free(0), FX.OK) },
      fx_last_error: { call: () => (fx.lastError(), FX.OK) },
      fx_plugin_name: { call: () => (assert.strictEqual(fx.text(fx.m._fx_plugin_name()), name), FX.OK) },
      fx_set_background: { needs: true,
        call: () => fx.m._fx_set_background(pixels.block, pixels.bytes, 4, 4, RGBA) },
      fx_set_background_color: { needs: true, call: () => fx.m._fx_set_background_color(0x336699) },
      fx_set_background_fit: { call: () => fx.m._fx_set_background_fit(1) },
      fx_set_background_builtin: { needs: true,
        call: () => fx.m._fx_set_background_builtin(landscape.block, landscape.bytes) },
      fx_add_sprite: { needs: true,
        call: () => fx.m._fx_add_sprite(3, pixels.block, pixels.bytes, 4, 4, RGBA, 2) },
      fx_add_sprite_builtin: { needs: true,
        call: () => fx.m._fx_add_sprite_builtin(2, dust.block, dust.bytes, 4) },
      fx_add_picture: { needs: true,
        call: () => fx.m._fx_add_picture(leaf.block, leaf.bytes, pixels.block, pixels.bytes, 4, 4, RGBA) },
      fx_set_seed: { call: () => fx.m._fx_set_seed(7) },
      fx_initialize: { call: () => fx.m._fx_initialize(0) },
      fx_message: { call: () => fx.m._fx_message(command.block, command.bytes) },
      fx_result: { call: () => (fx.m._fx_result(), FX.OK) },
      fx_result_text: { call: () => (fx.resultText(), FX.OK) },
      fx_timer: { call: () => fx.m._fx_timer() },
      fx_frame_from_background: { call: () => fx.m._fx_frame_from_background() },
      fx_frame_write: { call: () => fx.m._fx_frame_write(frame.block, frame.bytes) },
      fx_draw: { call: () => fx.m._fx_draw() },
      fx_draw_state_only: { call: () => fx.m._fx_draw_state_only() },
      fx_frame_bgr: { call: () => (fx.m._fx_frame_bgr() ? FX.OK : -1) },
      fx_frame_bytes: { call: () => (fx.m._fx_frame_bytes() === W * H * 3 ? FX.OK : -1) },
      // The canvas copy has never been made on this stage, so it needs a block.
      fx_frame_rgba: { needs: true, call: () => (fx.m._fx_frame_rgba() === 0 ? FX.NO_MEMORY : FX.OK) },
      fx_read_arguments: { call: () => {
        const count = fx.m._fx_read_arguments(command.block, command.bytes, values.block, 16);
        return count >= 0 ? FX.OK : -count;
      } },
      fx_check_command: { call: () => {
        const count = fx.m._fx_check_command(plugin.block, plugin.bytes, command.block, command.bytes);
        return count >= 0 ? FX.OK : -count;
      } },
      fx_check_text: { call: () => (fx.text(fx.m._fx_check_text()), FX.OK) },
      // The script is built in memory as it is printed.
      fx_print_script: { needs: true, call: () => fx.m._fx_print_script(scene.block, scene.bytes) },
      fx_print_named_script: { needs: true,
        call: () => fx.m._fx_print_named_script(sceneName.block, sceneName.bytes, scene.block, scene.bytes, 1) },
      fx_script_text: { call: () => (fx.text(fx.m._fx_script_text()), FX.OK) },
      // Last: a larger stage needs more than the old one gave back, and the old stage is gone
      // when it fails.
      fx_create: { needs: true, call: () => fx.create(4 * W, 4 * H) },
    };
    const exported = Object.keys(fx.m).filter((key) => key.startsWith('_fx_')).map((key) => key.slice(1));
    assert.deepStrictEqual(exported.filter((entry) => !(entry in calls)), [], 'entry points without a case');
    for (const [entry, { needs, call }] of Object.entries(calls)) {
      const status = call();
      if (needs) assert.strictEqual(status, FX.NO_MEMORY, `${entry} answered ${status}`);
      assert.ok(status === FX.OK || status === FX.NO_MEMORY, `${entry} answered ${status}: ${fx.lastError()}`);
      if (status === FX.NO_MEMORY) {
        assert.match(fx.lastError(), new RegExp(`^${entry}: out of memory|^no memory`), entry);
      }
    }

    for (const block of fill) fx.m._fx_free(block);
    const fresh = await loadFxModule(binDir, name);
    assert.deepStrictEqual(play(fx, name), play(fresh, name), 'frames after memory ran out');
  });
}
