// Loads a page module under Node.js and wraps its C face for the tests: texts and pixels go
// through blocks from fx_alloc, as the page passes them.
'use strict';
const path = require('path');

const factories = { fallpetal: 'createFallpetalModule', agedfilm: 'createAgedfilmModule' };

// The module file of a plug-in: bin/NAME.js, or bin/NAME-single.js for the inlined variant.
function modulePath(binDir, name, variant = '') {
  if (!(name in factories)) throw new Error(`unknown plug-in '${name}'`);
  return path.resolve(binDir, `${name}${variant}.js`);
}

class FxModule {
  constructor(module) {
    this.m = module;
  }

  get heap() {
    return this.m.HEAPU8;  // a fresh view: memory may have grown
  }

  text(pointer) {
    return this.m.UTF8ToString(pointer);
  }

  lastError() {
    return this.text(this.m._fx_last_error());
  }

  // Copies bytes into a fresh fx_alloc block, calls use(pointer, byteCount), frees it.
  withBytes(bytes, use) {
    const pointer = this.m._fx_alloc(Math.max(bytes.length, 1));
    if (!pointer) throw new Error(`fx_alloc failed: ${this.lastError()}`);
    this.heap.set(bytes, pointer);
    try {
      return use(pointer, bytes.length);
    } finally {
      this.m._fx_free(pointer);
    }
  }

  withText(text, use) {
    return this.withBytes(Buffer.from(text, 'latin1'), use);
  }

  create(width, height) {
    return this.m._fx_create(width, height);
  }

  backgroundBuiltin(name) {
    return this.withText(name, (p, n) => this.m._fx_set_background_builtin(p, n));
  }

  spriteBuiltin(number, name, cells) {
    return this.withText(name, (p, n) => this.m._fx_add_sprite_builtin(number, p, n, cells));
  }

  sprite(number, pixels, width, height, format, cells) {
    return this.withBytes(pixels, (p, n) =>
      this.m._fx_add_sprite(number, p, n, width, height, format, cells));
  }

  picture(name, pixels, width, height, format) {
    return this.withText(name, (np, nn) => this.withBytes(pixels, (p, n) =>
      this.m._fx_add_picture(np, nn, p, n, width, height, format)));
  }

  message(command) {
    return this.withText(command, (p, n) => this.m._fx_message(p, n));
  }

  resultText() {
    return this.text(this.m._fx_result_text());
  }

  // The frame as Draw sees it (BGR, bottom row first), copied out of the module.
  frameBgr() {
    const pointer = this.m._fx_frame_bgr();
    return Buffer.from(this.heap.subarray(pointer, pointer + this.m._fx_frame_bytes()));
  }

  writeFrame(bgr) {
    return this.withBytes(bgr, (p, n) => this.m._fx_frame_write(p, n));
  }
}

// A fresh instance of a plug-in's module; options go to the factory (e.g. wasmBinary).
async function loadFxModule(binDir, name, options = {}, variant = '') {
  const factory = require(modulePath(binDir, name, variant));
  return new FxModule(await factory(options));
}

module.exports = { FxModule, loadFxModule, modulePath };
