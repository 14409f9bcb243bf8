// Plays a scene on page modules the way fxpreview plays it on libraries: one instance per
// plug-in line, Initialize each in order, then on every tick the commands due, every Timer,
// and a fresh copy of the background through every Draw in the scene's order, the frame
// handed from one instance to the next. Knows the scene lines that need no picture file.
'use strict';
const { loadFxModule } = require('./fx_module.js');

function parseScene(text) {
  const scene = { sprites: [], plugins: [], cues: [], background: '#000000', seed: null };
  for (const line of text.split('\n')) {
    const trimmed = line.trim();
    if (trimmed === '' || trimmed.startsWith('#')) continue;
    const [word, ...fields] = trimmed.split(/\s+/);
    const rest = (count) => trimmed.split(/\s+/).slice(count).join(' ');
    if (word === 'screen') [scene.width, scene.height] = fields.map(Number);
    else if (word === 'background') scene.background = rest(1);
    else if (word === 'sprite') scene.sprites.push({ number: +fields[0], cells: +fields[1], picture: rest(3) });
    else if (word === 'plugin') scene.plugins.push({ name: fields[0], argument: +(fields[1] || 0) });
    else if (word === 'ticks') scene.ticks = +fields[0];
    else if (word === 'seed') scene.seed = +fields[0];
    else if (word === 'at') scene.cues.push({ tick: +fields[0], plugin: fields[1], command: rest(3) });
    else if (!['rate', 'output', 'frames'].includes(word)) throw new Error(`scene line '${trimmed}'`);
  }
  return scene;
}

function check(fx, status, what) {
  if (status !== 0) throw new Error(`${what}: status ${status}: ${fx.lastError()}`);
}

function builtinName(picture) {
  if (!picture.startsWith('builtin:')) throw new Error(`picture file '${picture}' in a page scene`);
  return picture.slice('builtin:'.length);
}

async function setUp(binDir, scene, plugin, seed, variant) {
  const fx = await loadFxModule(binDir, plugin.name, {}, variant);
  check(fx, fx.create(scene.width, scene.height), 'fx_create');
  if (scene.background.startsWith('#')) {
    check(fx, fx.m._fx_set_background_color(parseInt(scene.background.slice(1), 16)), 'colour');
  } else {
    check(fx, fx.backgroundBuiltin(builtinName(scene.background)), 'background');
  }
  for (const s of scene.sprites) {
    check(fx, fx.spriteBuiltin(s.number, builtinName(s.picture), s.cells), `sprite ${s.number}`);
  }
  check(fx, fx.m._fx_set_seed(seed), 'fx_set_seed');
  return fx;
}

// The RGBA frames (top row first) of the given ticks, keyed by tick. variants names another
// build of a plug-in's module by its file's suffix ({ agedfilm: '-scalar' }).
async function playScene(binDir, sceneText, seed, ticks, variants = {}) {
  const scene = parseScene(sceneText);
  const stage = [];
  for (const plugin of scene.plugins) {
    stage.push(await setUp(binDir, scene, plugin, seed, variants[plugin.name] || ''));
  }
  scene.plugins.forEach((plugin, i) => check(stage[i], stage[i].m._fx_initialize(plugin.argument), 'fx_initialize'));
  const byName = Object.fromEntries(scene.plugins.map((p, i) => [p.name, stage[i]]));
  const frames = new Map();
  let next = 0;
  for (let tick = 0; tick < scene.ticks; ++tick) {
    for (; next < scene.cues.length && scene.cues[next].tick === tick; ++next) {
      const cue = scene.cues[next];
      check(byName[cue.plugin], byName[cue.plugin].message(cue.command), cue.command);
    }
    for (const fx of stage) check(fx, fx.m._fx_timer(), 'fx_timer');
    check(stage[0], stage[0].m._fx_frame_from_background(), 'fx_frame_from_background');
    stage.forEach((fx, i) => {
      if (i > 0) check(fx, fx.writeFrame(stage[i - 1].frameBgr()), 'fx_frame_write');
      check(fx, fx.m._fx_draw(), 'fx_draw');
    });
    if (ticks.includes(tick)) {
      const last = stage[stage.length - 1];
      const pointer = last.m._fx_frame_rgba();
      frames.set(tick, Buffer.from(last.heap.subarray(pointer, pointer + scene.width * scene.height * 4)));
    }
  }
  return frames;
}

module.exports = { parseScene, playScene };
