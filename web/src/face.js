// One plug-in module (a WebAssembly instance with the reference host linked in) behind the C
// face of host/page_face.h. Every call's status is checked; a failure throws a FaceError
// with the module's own message, a trap inside the module throws a FaceTrap.
import { BACKGROUND_FITS } from './settings.js';

export const FX_OK = 0;
export const FX_TRAPPED = 7;
export const FX_RGBA = 0;
export const FX_BGR = 1;

export class FaceError extends Error {
  constructor(message, status) {
    super(message);
    this.status = status;
  }
}

// The module trapped (or said it had trapped before): it must be created anew.
export class FaceTrap extends Error {}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class Face {
  constructor(module) {
    this.m = module;
    this.name = this.cString(module._fx_plugin_name());
    this.frameBlock = 0;
    this.frameBlockBytes = 0;
  }

  get heap() {
    return this.m.HEAPU8;  // a fresh view each time: memory may grow
  }

  cString(pointer) {
    if (!pointer) return '';
    const heap = this.heap;
    let end = pointer;
    while (heap[end] !== 0) end++;
    return decoder.decode(heap.subarray(pointer, end));
  }

  // Runs one call of the face; a trap or FX_TRAPPED becomes a FaceTrap, any other status a
  // FaceError with the module's message.
  call(fn, ...args) {
    let status;
    try {
      status = this.m[fn](...args);
    } catch (e) {
      throw new FaceTrap(`${this.name}: ${e && e.message ? e.message : e}`);
    }
    if (status === FX_TRAPPED) throw new FaceTrap(`${this.name}: ${this.lastError()}`);
    if (status !== FX_OK) throw new FaceError(`${this.name}: ${this.lastError()}`, status);
    return status;
  }

  // A call whose answer is a value, not a status (fx_result, fx_frame_bytes, pointers).
  value(fn, ...args) {
    try {
      return this.m[fn](...args);
    } catch (e) {
      throw new FaceTrap(`${this.name}: ${e && e.message ? e.message : e}`);
    }
  }

  lastError() {
    try {
      return this.cString(this.m._fx_last_error());
    } catch {
      return 'the module stopped';
    }
  }

  // Copies bytes into a block of the module, runs use(pointer, length) and frees the block.
  withBytes(bytes, use) {
    const pointer = this.value('_fx_alloc', Math.max(1, bytes.length));
    if (!pointer) throw new FaceError(`${this.name}: no memory for ${bytes.length} bytes`, 5);
    try {
      this.heap.set(bytes, pointer);
      return use(pointer, bytes.length);
    } finally {
      this.value('_fx_free', pointer);
    }
  }

  withText(text, use) {
    return this.withBytes(encoder.encode(text), use);
  }

  create(width, height) {
    this.call('_fx_create', width, height);
  }

  setBackgroundBuiltin(name) {
    this.withText(name, (p, n) => this.call('_fx_set_background_builtin', p, n));
  }

  setBackgroundColor(rgb) {
    this.call('_fx_set_background_color', rgb >>> 0);
  }

  // 'stretch', 'fit' or 'fill', for the background pictures set after it.
  setBackgroundFit(fit) {
    this.call('_fx_set_background_fit', BACKGROUND_FITS.indexOf(fit));
  }

  setBackground(picture) {
    this.withBytes(picture.rgba, (p, n) =>
      this.call('_fx_set_background', p, n, picture.width, picture.height, FX_RGBA));
  }

  addSprite(number, picture, cells) {
    this.withBytes(picture.rgba, (p, n) =>
      this.call('_fx_add_sprite', number, p, n, picture.width, picture.height, FX_RGBA, cells));
  }

  addSpriteBuiltin(number, name, cells) {
    this.withText(name, (p, n) => this.call('_fx_add_sprite_builtin', number, p, n, cells));
  }

  addPicture(name, picture) {
    const nameBytes = encoder.encode(name);
    const namePointer = this.value('_fx_alloc', Math.max(1, nameBytes.length));
    try {
      this.heap.set(nameBytes, namePointer);
      this.withBytes(picture.rgba, (p, n) =>
        this.call('_fx_add_picture', namePointer, nameBytes.length, p, n, picture.width,
                  picture.height, FX_RGBA));
    } finally {
      this.value('_fx_free', namePointer);
    }
  }

  setSeed(seed) {
    this.call('_fx_set_seed', seed >>> 0);
  }

  initialize(argument) {
    this.call('_fx_initialize', argument | 0);
  }

  // Sends a command; answers the plug-in's result integer and answer text.
  message(command) {
    this.withText(command, (p, n) => this.call('_fx_message', p, n));
    return { result: this.value('_fx_result'), text: this.cString(this.value('_fx_result_text')) };
  }

  timer() {
    this.call('_fx_timer');
  }

  frameFromBackground() {
    this.call('_fx_frame_from_background');
  }

  draw() {
    this.call('_fx_draw');
  }

  // What draw() changes in the plug-in's state, without the pixel work: the frame stays as it
  // is. Paints skipped this way and one draw() give the frame of as many draw() calls.
  drawStateOnly() {
    this.call('_fx_draw_state_only');
  }

  // The frame Draw produced, BGR bottom row first, as a view into this module's memory.
  frameBgr() {
    const pointer = this.value('_fx_frame_bgr');
    const bytes = this.value('_fx_frame_bytes');
    return this.heap.subarray(pointer, pointer + bytes);
  }

  // Takes another module's frame as this one's, through one block kept for the purpose.
  frameWrite(bgr) {
    if (this.frameBlockBytes !== bgr.length || !this.frameBlock) {
      if (this.frameBlock) this.value('_fx_free', this.frameBlock);
      this.frameBlock = this.value('_fx_alloc', bgr.length);
      if (!this.frameBlock) throw new FaceError(`${this.name}: no memory for the frame`, 5);
      this.frameBlockBytes = bgr.length;
    }
    this.heap.set(bgr, this.frameBlock);
    this.call('_fx_frame_write', this.frameBlock, bgr.length);
  }

  // The frame for a canvas: RGBA top row first, as a view into this module's memory.
  frameRgba(width, height) {
    const pointer = this.value('_fx_frame_rgba');
    if (!pointer) throw new FaceError(`${this.name}: no stage`, 4);
    return new Uint8ClampedArray(this.heap.buffer, pointer, width * height * 4);
  }

  // The command checker (the one fxpreview uses) on a command for `plugin`, not sent: one
  // line for each way the plug-in will read the command otherwise than it looks, in the
  // order of the text; none for a command taken as meant.
  checkCommand(plugin, command) {
    return this.withText(plugin, (name, nameLength) => {
      const count = this.withText(command, (p, n) => this.value('_fx_check_command', name, nameLength, p, n));
      if (count < 0) throw new FaceError(`${this.name}: ${this.lastError()}`, -count);
      return count ? this.cString(this.value('_fx_check_text')).split('\n') : [];
    });
  }

  // The game script of a scene text in fxpreview's format, printed by fxpreview's own printer:
  // byte for byte what `fxpreview --print-script` prints for the text saved as the file
  // `name` (by default studio.scene, the page's export), with copy hints for `shell` ('cmd',
  // as fxpreview.exe writes them, or 'sh'). A scene fxpreview refuses throws a FaceError
  // with its message ("studio.scene:4: unknown keyword 'tics'").
  printScript(sceneText, { name = 'studio.scene', shell = 'cmd' } = {}) {
    const hints = ['cmd', 'sh'].indexOf(shell);
    if (hints < 0) throw new FaceError(`${this.name}: no copy hints for the shell '${shell}'`, 3);
    return this.withText(name, (np, nn) => this.withText(sceneText, (p, n) => {
      this.call('_fx_print_named_script', np, nn, p, n, hints);
      return this.cString(this.value('_fx_script_text'));
    }));
  }

  // The plug-ins' own reader over a command: the values it reads, and how many it found
  // before the text ran out.
  readArguments(command, maxValues) {
    const out = this.value('_fx_alloc', 4 * maxValues);
    if (!out) throw new FaceError(`${this.name}: ${this.lastError()}`, 5);
    try {
      const count = this.withText(command, (p, n) => {
        const answer = this.value('_fx_read_arguments', p, n, out, maxValues);
        if (answer < 0) throw new FaceError(`${this.name}: ${this.lastError()}`, -answer);
        return answer;
      });
      // Values the text ran out before read as 0, as the plug-ins read them.
      const values = Array.from(new Int32Array(this.heap.buffer, out, maxValues), (v, k) => (k < count ? v : 0));
      return { values, count };
    } finally {
      this.value('_fx_free', out);
    }
  }
}
