// The stage: one module per plug-in that is on, each with the reference host inside, run as
// the engine runs them. Each tick: the commands due, every Timer, then every Draw in order,
// the frame handed from one module to the next between the two Draws.
import { Face } from './face.js';
import { addClearPictures } from './clear_pictures.js';

const ACTIONS = new Set(['e', 'f', 'h', 'p', 'r', 'x']);

// A command that changes no settings and stays in a replay (the settings are replayed as the
// set-up commands instead).
export const isAction = (plugin, text) => plugin === 'fallpetal' && ACTIONS.has(text[0]);

export class StageError extends Error {}

function hexColour(text) {
  return parseInt(text.slice(1), 16);
}

export class Stage {
  // factories: { fallpetal, agedfilm }, each answering a promise of a fresh module instance.
  constructor(factories) {
    this.factories = factories;
    this.faces = [];
    this.tick = -1;
    this.schedule = [];
    this.timeline = [];
    this.drawTimes = { fallpetal: 0, agedfilm: 0 };
  }

  // Sets everything up from settings and pictures (a Map of name to decoded picture), with
  // the timeline's cues (settings.cues) due at their ticks. `lend` may be a stage standing at
  // the tick this one will be run to, on the same screen, background, sprites, order and
  // seed: a plug-in of it whose cues are exactly this stage's is taken over as it stands
  // instead of being run again (see runTo). `scaled` may be a stage of the same screen and
  // background whose scaled background is taken as it is (by default the lent stage).
  async build(settings, pictures, lend = null, scaled = lend) {
    const active = settings.order.filter((name) => settings[name].on);
    const faces = [];
    const histories = new Map();
    this.kept = new Set();
    for (const name of active) {
      const history = settings.cues.filter((c) => c.plugin === name).map((c) => ({ ...c }));
      histories.set(name, history);
      const lent = lend && lend.lendable(name, history, settings);
      if (lent) this.kept.add(lent);
      faces.push(lent || new Face(await this.factories[name]()));
    }
    // With both plug-ins off, a module still holds the host that scales the background.
    const host = faces.length ? faces[0] : new Face(await this.factories.fallpetal());
    // The lent stage's background is this one's, already at the screen's size: handed over as
    // pixels, which the host takes as they are, it costs a copy instead of a new scaling.
    const background = scaled ? { width: scaled.width, height: scaled.height, rgba: scaled.background } : null;
    for (const face of faces.length ? faces : [host]) {
      if (!this.kept.has(face)) this.setUpHost(face, settings, pictures, background);
    }
    for (const face of faces) {
      if (this.kept.has(face)) continue;
      face.setSeed(settings.seed);
      face.initialize(face.name === 'agedfilm' ? settings.agedfilm.everyDraw : 0);
    }
    if (scaled) this.background = scaled.background;
    else {
      host.frameFromBackground();
      this.background = host.frameRgba(settings.screen.w, settings.screen.h).slice();
    }
    this.backgroundKey = Stage.backgroundKey(settings);
    this.width = settings.screen.w;
    this.height = settings.screen.h;
    this.faces = faces;
    this.host = host;
    this.tick = -1;
    this.timeline = [];
    this.schedule = [];
    for (const face of faces) {
      if (this.kept.has(face)) {
        this.timeline.push(...lend.timeline.filter((c) => c.plugin === face.name));
        this.schedule.push(...lend.schedule.filter((c) => c.plugin === face.name));
      } else {
        this.schedule.push(...histories.get(face.name));
      }
    }
    this.schedule.sort((a, b) => a.tick - b.tick);
    this.lentTick = this.kept.size ? lend.tick : -1;
  }

  // What the scaled background depends on.
  static backgroundKey(settings) {
    return JSON.stringify([settings.screen, settings.background]);
  }

  // This stage's plug-in, when it has been sent exactly `history` and nothing else, so that
  // it stands where a fresh one run to this tick would. fallpetal's paint changes nothing
  // but pixels, so it may paint the tick again; agedfilm's paint ages its scratches, so it is
  // only lent when it draws first: its frame of this tick is then kept as it stands.
  lendable(plugin, history, settings) {
    const face = this.face(plugin);
    if (!face || this.tick < 0) return null;
    if (plugin === 'agedfilm' && (settings.order[0] !== 'agedfilm' || this.faces[0] !== face)) return null;
    const key = (c) => `${c.tick}\n${c.text}`;
    const had = this.timeline.concat(this.schedule).filter((c) => c.plugin === plugin).map(key);
    const wants = history.map(key);
    return had.length === wants.length && had.every((k, i) => k === wants[i]) ? face : null;
  }

  setUpHost(face, settings, pictures, scaledBackground = null) {
    const { w, h } = settings.screen;
    face.create(w, h);
    const bg = settings.background;
    if (!scaledBackground && bg.kind !== 'color') face.setBackgroundFit(bg.fit);
    if (scaledBackground) face.setBackground(scaledBackground);
    else if (bg.kind === 'builtin') face.setBackgroundBuiltin('landscape');
    else if (bg.kind === 'color') face.setBackgroundColor(hexColour(bg.color));
    else {
      const picture = pictures.get(bg.picture);
      if (!picture) throw new StageError(`the background picture '${bg.picture}' is not in the studio`);
      face.setBackground(picture);
    }
    for (const sprite of settings.sprites) {
      if (sprite.source.startsWith('builtin:')) {
        face.addSpriteBuiltin(sprite.number, sprite.source.slice(8), sprite.cells);
        continue;
      }
      const picture = pictures.get(sprite.source);
      if (!picture) throw new StageError(`sprite ${sprite.number}: the picture '${sprite.source}' is not in the studio`);
      if (picture.width < sprite.cells) {
        throw new StageError(`sprite ${sprite.number}: '${sprite.source}' is ${picture.width} pixels wide, ` +
                             `too narrow for ${sprite.cells} cells`);
      }
      face.addSprite(sprite.number, picture, sprite.cells);
    }
    addClearPictures(face, settings);
    if (face.name !== 'fallpetal') return;
    for (const [name, picture] of pictures) face.addPicture(name, picture);
  }

  face(plugin) {
    return this.faces.find((f) => f.name === plugin) || null;
  }

  // The cues still to come, after the tick on screen, from the timeline: what a change of
  // the timeline while playing leaves to be sent.
  reschedule(cues) {
    const names = new Set(this.faces.map((f) => f.name));
    this.schedule = cues.filter((c) => c.tick > this.tick && names.has(c.plugin)).map((c) => ({ ...c }));
  }

  // Asks a plug-in something that changes nothing ("g", "n"): answered at once, not recorded.
  ask(plugin, text) {
    const face = this.face(plugin);
    return face ? face.message(text) : null;
  }

  // One tick. Answers the replies of the commands sent in it.
  step() {
    this.tick++;
    const replies = this.sendDue(this.faces);
    for (const face of this.faces) face.timer();
    this.drawChain();
    return replies;
  }

  // Sends the commands due by this tick to `faces`; answers their replies.
  sendDue(faces) {
    const names = new Set(faces.map((f) => f.name));
    const due = this.schedule.filter((c) => c.tick <= this.tick && names.has(c.plugin));
    this.schedule = this.schedule.filter((c) => !(c.tick <= this.tick && names.has(c.plugin)));
    const replies = [];
    for (const command of due) {
      const reply = this.face(command.plugin).message(command.text);
      this.timeline.push({ tick: this.tick, plugin: command.plugin, text: command.text });
      replies.push({ tick: this.tick, plugin: command.plugin, text: command.text, result: reply.result, answer: reply.text });
    }
    return replies;
  }

  // Runs a freshly built stage up to tick `to`, in slices: after each slice of about
  // `sliceMs` it awaits `pause(done, total)`, which may throw to give up. Ticks before the
  // last are run as the plug-ins' state needs them, not as the screen shows them (see
  // advance). Plug-ins taken over from a lent stage stand at `to` already and are only
  // painted again there. Answers the replies.
  async runTo(to, options = {}) {
    if (this.kept.size && to !== this.lentTick) throw new Error('a lent plug-in stands at another tick');
    const fresh = this.faces.filter((f) => !this.kept.has(f));
    const replies = await this.advance(fresh, to, options);
    this.drawChain(this.faces.filter((f) => this.kept.has(f) && f.name === 'agedfilm'));
    // The lent plug-ins' commands and the new ones' in the order of their ticks.
    this.timeline.sort((a, b) => a.tick - b.tick);
    this.kept.clear();
    return replies;
  }

  // Runs the stage on from the tick it shows to a later tick `to` and paints that tick.
  async runOn(to, options = {}) {
    const replies = await this.advance(this.faces, to, options);
    this.drawChain();
    return replies;
  }

  // Brings `faces` to tick `to` without the last tick's paint. Neither plug-in's state depends
  // on the pixels it is handed and fallpetal's Draw changes nothing but pixels, so before the
  // last tick fallpetal is not drawn and agedfilm's Draw makes only its state changes
  // (Face.drawStateOnly).
  async advance(faces, to, { sliceMs = 12, pause = async () => {} } = {}) {
    const replies = [];
    const films = faces.filter((f) => f.name === 'agedfilm');
    let sliceStart = performance.now();
    while (this.tick < to) {
      this.tick++;
      replies.push(...this.sendDue(faces));
      for (const face of faces) face.timer();
      if (this.tick === to) break;
      for (const face of films) face.drawStateOnly();
      if (performance.now() - sliceStart > sliceMs) {
        await pause(this.tick, to);
        sliceStart = performance.now();
      }
    }
    return replies;
  }

  // Every Draw in order, each over the frame of the one before; a face in `asItStands` (first
  // in the order) has painted this tick already and keeps its frame.
  drawChain(asItStands = []) {
    let previous = null;
    for (const face of this.faces) {
      if (asItStands.includes(face)) {
        previous = face;
        continue;
      }
      const start = performance.now();
      if (previous) face.frameWrite(previous.frameBgr());
      else face.frameFromBackground();
      face.draw();
      this.drawTimes[face.name] = performance.now() - start;
      previous = face;
    }
  }

  // The frame on screen, RGBA top row first (a view into a module's memory: copy to keep).
  frame() {
    if (!this.faces.length) return this.background;
    return this.faces[this.faces.length - 1].frameRgba(this.width, this.height);
  }
}
