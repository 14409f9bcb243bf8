// The stage: one module per plug-in that is on, each with the reference host inside, run as
// the engine runs them. Each tick: the commands due, every Timer, then every Draw in order,
// the frame handed from one module to the next between the two Draws.
import { Face } from './face.js';
import { setupCommands } from './commands.js';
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
  // the set-up commands due at tick 0 and `actions` ({tick, plugin, text}) at their ticks.
  async build(settings, pictures, actions = []) {
    const active = settings.order.filter((name) => settings[name].on);
    const faces = [];
    for (const name of active) faces.push(new Face(await this.factories[name]()));
    // With both plug-ins off, a module still holds the host that scales the background.
    const host = faces.length ? faces[0] : new Face(await this.factories.fallpetal());
    for (const face of faces.length ? faces : [host]) this.setUpHost(face, settings, pictures);
    for (const face of faces) {
      face.setSeed(settings.seed);
      face.initialize(face.name === 'agedfilm' ? settings.agedfilm.everyDraw : 0);
    }
    host.frameFromBackground();
    this.background = host.frameRgba(settings.screen.w, settings.screen.h).slice();
    this.width = settings.screen.w;
    this.height = settings.screen.h;
    this.faces = faces;
    this.host = host;
    this.tick = -1;
    this.timeline = [];
    const setup = setupCommands(settings);
    this.schedule = [];
    for (const face of faces) {
      for (const text of setup[face.name]) this.schedule.push({ tick: 0, plugin: face.name, text, setup: true });
    }
    for (const a of actions) {
      if (faces.some((f) => f.name === a.plugin)) this.schedule.push({ ...a });
    }
    this.schedule.sort((a, b) => a.tick - b.tick);
  }

  setUpHost(face, settings, pictures) {
    const { w, h } = settings.screen;
    face.create(w, h);
    const bg = settings.background;
    if (bg.kind === 'builtin') face.setBackgroundBuiltin('landscape');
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

  // Sends a command at the start of the next tick, as a script's command reaches the
  // plug-in before that tick's Timer.
  queue(plugin, text) {
    if (!this.face(plugin)) return false;
    this.schedule.push({ tick: this.tick + 1, plugin, text });
    return true;
  }

  // Asks a plug-in something that changes nothing ("g", "n"): answered at once, not recorded.
  ask(plugin, text) {
    const face = this.face(plugin);
    return face ? face.message(text) : null;
  }

  // One tick. Answers the replies of the commands sent in it.
  step() {
    this.tick++;
    const due = this.schedule.filter((c) => c.tick <= this.tick);
    this.schedule = this.schedule.filter((c) => c.tick > this.tick);
    const replies = [];
    for (const command of due) {
      const reply = this.face(command.plugin).message(command.text);
      this.timeline.push({ tick: this.tick, plugin: command.plugin, text: command.text, setup: !!command.setup });
      replies.push({ ...command, tick: this.tick, ...reply });
    }
    for (const face of this.faces) face.timer();
    this.drawChain();
    return replies;
  }

  drawChain() {
    let previous = null;
    for (const face of this.faces) {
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

  // The commands of the timeline that change no settings, to be kept by a replay.
  actions() {
    return this.timeline.concat(this.schedule)
      .filter((c) => !c.setup && isAction(c.plugin, c.text))
      .map(({ tick, plugin, text }) => ({ tick, plugin, text }));
  }
}

