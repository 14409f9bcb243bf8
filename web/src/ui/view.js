// The page: the stage canvas with its transport and meter, and the panels of controls. The
// controls show the app's settings and hand every change to the app.
import { el, numberControl, selectControl, checkControl, button, group, readWholeNumber } from './dom.js';
import { SCREEN_SIZES, BUILTIN_SHEETS, MIN_SIDE, MAX_SIDE } from '../settings.js';
import { scriptSequence } from '../commands.js';
import { PETAL_VALUES, FILM_VALUES, PETAL_PRESETS, FILM_PRESETS, randomPetalValues } from './looks.js';
import { sceneZip } from '../scene_export.js';
import { recordGif, recordWebm, download } from '../recorder.js';

export class View {
  constructor(root) {
    this.root = root;
    this.bindings = [];   // functions that show the settings in a control
    this.structures = []; // [key(), rebuild()] for parts whose shape follows the settings
    this.split = { on: false, at: 0.5 };
    this.frames = [];
    this.lastTickTime = 0;
  }

  attach(app) {
    this.app = app;
    this.build();
    this.refresh();
  }

  message(text, kind = 'note') {
    const line = el('div', { class: `message ${kind}`, role: kind === 'error' ? 'alert' : 'status', text });
    this.messages.prepend(line);
    while (this.messages.children.length > 5) this.messages.lastChild.remove();
  }

  banner(text) {
    this.trapBanner.textContent = text;
    this.trapBanner.hidden = false;
  }

  get s() {
    return this.app.settings;
  }

  change(mutate) {
    return this.app.change(mutate);
  }

  error(text) {
    this.message(text, 'error');
  }

  build() {
    const canvas = el('canvas', { id: 'stage', 'aria-label': 'the stage: the effects over the background', role: 'img' });
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { willReadFrequently: false });
    this.messages = el('div', { class: 'messages', 'aria-live': 'polite' });
    this.trapBanner = el('div', { class: 'banner', role: 'alert', hidden: true });
    this.trapBanner.addEventListener('click', () => { this.trapBanner.hidden = true; });
    this.splitLine = el('div', { class: 'split-line', hidden: true });
    const stageBox = el('div', { class: 'stage-box' }, canvas, this.splitLine);
    stageBox.addEventListener('pointerdown', (e) => this.moveSplit(e, stageBox));
    stageBox.addEventListener('pointermove', (e) => e.buttons && this.moveSplit(e, stageBox));
    this.meter = el('div', { class: 'meter', 'aria-live': 'off', 'data-test': 'meter' });
    this.answersLine = el('div', { class: 'answers', 'aria-live': 'polite', 'data-test': 'answers' });
    this.tickLine = el('span', { class: 'tick', 'data-test': 'tick' });
    const left = el('section', { class: 'left', 'aria-label': 'stage' },
      this.trapBanner, stageBox, this.transport(), this.answersLine, this.meter, this.messages);
    const right = el('section', { class: 'right', 'aria-label': 'controls' },
      this.stagePanel(), this.petalPanel(), this.filmPanel(), this.scriptPanel(),
      this.snapshotPanel(), this.savePanel());
    this.root.replaceChildren(el('header', {}, el('h1', { text: 'Effect studio' }),
      el('p', { text: 'Tune fallpetal and agedfilm over your own pictures, then copy the commands into your script.' })),
      el('main', {}, left, right));
    this.keys();
    this.dropZone();
  }

  // ---- transport ------------------------------------------------------------------------
  transport() {
    this.playButton = button('Play', 'play or pause the ticks (space)', () => this.togglePlay(), 'play');
    const rate = numberControl({
      label: 'Tick rate', unit: 'ticks a second', min: 1, max: 100, value: this.s.rate, testId: 'rate',
      help: 'how many animation ticks a second, as the game timer runs them',
      onChange: (v) => this.change((s) => { s.rate = v; }), onError: (m) => this.error(m),
    });
    this.bindings.push(() => rate.set(this.s.rate));
    const seedBox = el('input', { type: 'text', inputmode: 'numeric', id: 'seed', size: 11, 'data-test': 'seed',
      title: 'the seed the host hands the plug-ins: the same seed gives the same frames' });
    seedBox.addEventListener('change', () => {
      const { value, message } = readWholeNumber(seedBox.value);
      if (value === null || value < 0) {
        this.error(`Seed: ${value === null ? message : 'a seed is 0 or more'}; kept ${this.s.seed}`);
        seedBox.value = String(this.s.seed);
        return;
      }
      this.change((s) => { s.seed = value >>> 0; });
    });
    seedBox.addEventListener('keydown', (e) => e.stopPropagation());
    this.bindings.push(() => { seedBox.value = String(this.s.seed); });
    const splitCheck = checkControl({
      label: 'Before / after', help: 'the background alone left of the line; drag on the stage to move it',
      checked: false, testId: 'split', onChange: (on) => { this.split.on = on; this.render(); },
    });
    return el('div', { class: 'transport', role: 'toolbar', 'aria-label': 'transport' },
      this.playButton,
      button('Step', 'one tick (right arrow)', () => this.app.step(), 'step'),
      button('Restart', 'back to tick 0 with these settings', () => this.app.restart(), 'restart'),
      this.tickLine,
      rate.row,
      el('div', { class: 'control' }, el('label', { for: 'seed', text: 'Seed' }), seedBox,
        button('New seed', 'draw a new seed', () => this.change((s) => { s.seed = (Math.random() * 2 ** 32) >>> 0; }), 'new-seed')),
      splitCheck.row);
  }

  togglePlay() {
    this.app.playing = !this.app.playing;
    this.playButton.textContent = this.app.playing ? 'Pause' : 'Play';
    this.playButton.setAttribute('aria-pressed', String(this.app.playing));
    if (this.app.playing) {
      this.lastTickTime = performance.now();
      this.carry = 0;
      requestAnimationFrame((t) => this.loop(t));
    }
  }

  // The play loop: as many ticks as the rate asks for since the last frame (at most 4 per
  // frame, so a slow machine slows down instead of piling up), then the newest frame.
  loop(now) {
    if (!this.app.playing) return;
    const elapsed = Math.min(250, now - this.lastTickTime);
    this.lastTickTime = now;
    this.carry = (this.carry || 0) + (elapsed * this.s.rate) / 1000;
    let ticks = Math.min(4, Math.floor(this.carry));
    this.carry -= Math.floor(this.carry);
    let ran = false;
    while (ticks-- > 0 && this.app.playing && !this.app.rebuilding) {
      if (!this.app.tickOnce()) break;
      ran = true;
    }
    if (ran) this.render();
    requestAnimationFrame((t) => this.loop(t));
  }

  keys() {
    document.addEventListener('keydown', (e) => {
      const tag = (e.target && e.target.tagName) || '';
      // Keys keep their own meaning in text boxes, lists and check boxes (space ticks one).
      if (['INPUT', 'TEXTAREA', 'SELECT'].includes(tag) && e.target.type !== 'range') return;
      if (e.key === ' ' && tag !== 'BUTTON') {
        e.preventDefault();
        this.togglePlay();
      } else if (e.key === 'ArrowRight' && e.target.type !== 'range') {
        e.preventDefault();
        this.app.step();
      } else if ((e.ctrlKey || e.metaKey) && e.key === 'z') {
        e.preventDefault();
        if (e.shiftKey) this.app.redo(); else this.app.undo();
      }
    });
  }

  dropZone() {
    document.addEventListener('dragover', (e) => e.preventDefault());
    document.addEventListener('drop', async (e) => {
      e.preventDefault();
      const files = [...(e.dataTransfer ? e.dataTransfer.files : [])];
      if (!files.length) return;
      const names = await this.app.addFiles(files);
      // A picture dropped on the stage becomes the background.
      if (names.length && e.target.closest && e.target.closest('.stage-box')) {
        this.change((s) => { s.background = { ...s.background, kind: 'picture', picture: names[0] }; });
      }
    });
  }

  moveSplit(e, box) {
    if (!this.split.on) return;
    const r = box.getBoundingClientRect();
    this.split.at = Math.min(1, Math.max(0, (e.clientX - r.left) / r.width));
    this.render();
  }

  // ---- the stage panel --------------------------------------------------------------------
  stagePanel() {
    const sizes = SCREEN_SIZES.map(([w, h]) => [`${w}x${h}`, `${w} × ${h}`]).concat([['other', 'other…']]);
    const size = selectControl({
      label: 'Screen size', options: sizes, value: '1280x720', testId: 'screen-size',
      help: 'the game screen in pixels',
      onChange: (v) => {
        if (v === 'other') return;
        const [w, h] = v.split('x').map(Number);
        this.change((s) => { s.screen = { w, h }; });
      },
    });
    const side = (label, key) => numberControl({
      label, unit: 'pixels', min: MIN_SIDE, max: 4096, value: this.s.screen[key], testId: `screen-${key}`,
      help: `screen ${label.toLowerCase()}, ${MIN_SIDE}..${MAX_SIDE}`,
      onChange: (v) => this.change((s) => { s.screen[key] = v; }),
      onError: (m) => this.error(m),
    });
    const width = side('Width', 'w');
    const height = side('Height', 'h');
    this.bindings.push(() => {
      const key = `${this.s.screen.w}x${this.s.screen.h}`;
      size.select.value = sizes.some(([v]) => v === key) ? key : 'other';
      width.set(this.s.screen.w);
      height.set(this.s.screen.h);
    });
    const bgSelect = selectControl({ label: 'Background', options: [], value: '', testId: 'background',
      help: 'the picture under the effects, scaled to the screen by the host as fxpreview does',
      onChange: (v) => this.change((s) => {
        if (v === 'builtin') s.background.kind = 'builtin';
        else if (v === 'color') s.background.kind = 'color';
        else { s.background.kind = 'picture'; s.background.picture = v.slice(8); }
      }) });
    const colour = el('input', { type: 'color', 'aria-label': 'background colour', 'data-test': 'background-color',
      title: 'the flat colour of the background' });
    colour.addEventListener('change', () => this.change((s) => { s.background.kind = 'color'; s.background.color = colour.value; }));
    this.structures.push([() => this.pictureKey(), () => {
      const options = [['builtin', 'built-in landscape'], ['color', 'flat colour']]
        .concat(this.pictureNames().map((n) => [`picture:${n}`, n]));
      bgSelect.select.replaceChildren(...options.map(([v, t]) => el('option', { value: v, text: t })));
    }]);
    this.bindings.push(() => {
      const bg = this.s.background;
      bgSelect.select.value = bg.kind === 'picture' ? `picture:${bg.picture}` : bg.kind;
      colour.value = bg.color;
    });
    const picker = el('input', { type: 'file', accept: 'image/*', multiple: true, id: 'add-pictures',
      'data-test': 'add-pictures', 'aria-label': 'add pictures' });
    picker.addEventListener('change', async () => {
      await this.app.addFiles([...picker.files]);
      picker.value = '';
    });
    const bgPicker = el('input', { type: 'file', accept: 'image/*', id: 'background-file',
      'data-test': 'background-file', 'aria-label': 'a picture as the background' });
    bgPicker.addEventListener('change', async () => {
      const names = await this.app.addFiles([...bgPicker.files]);
      bgPicker.value = '';
      if (names.length) this.change((s) => { s.background.kind = 'picture'; s.background.picture = names[0]; });
    });
    this.spriteList = el('div', { class: 'sprites' });
    this.structures.push([() => JSON.stringify([this.s.sprites, this.pictureKey()]), () => this.buildSprites()]);
    const order = selectControl({ label: 'Drawing order', testId: 'order',
      options: [['agedfilm,fallpetal', 'film first, petals over it'], ['fallpetal,agedfilm', 'petals first, film over them']],
      value: this.s.order.join(','), help: 'the plug-in drawn second draws over what the first drew',
      onChange: (v) => this.change((s) => { s.order = v.split(','); }) });
    this.bindings.push(() => { order.select.value = this.s.order.join(','); });
    return group('Stage', size.row, width.row, height.row, bgSelect.row,
      el('div', { class: 'control' }, el('label', { text: 'Colour' }), colour),
      el('div', { class: 'control' }, el('label', { for: 'background-file', text: 'Background from a file' }), bgPicker),
      el('div', { class: 'control' }, el('label', { for: 'add-pictures', text: 'Add pictures' }), picker,
        el('div', { class: 'help', text: 'PNG, BMP, JPEG, GIF or WebP; or drop files on the page (on the stage: as the background)' })),
      order.row,
      el('h3', { text: 'Host sprites' }), this.spriteList,
      button('Add sprite', 'a new host sprite', () => this.change((s) => {
        const n = Math.max(0, ...s.sprites.map((sp) => sp.number)) + 1;
        s.sprites.push({ number: n, cells: 4, source: 'builtin:dust' });
      }), 'add-sprite'));
  }

  pictureNames() {
    return [...this.app.pictures.keys()].sort();
  }

  pictureKey() {
    return this.pictureNames().join('\n');
  }

  sourceOptions() {
    return BUILTIN_SHEETS.map((n) => [`builtin:${n}`, `built-in ${n}`])
      .concat(this.pictureNames().map((n) => [n, n]));
  }

  buildSprites() {
    const rows = this.s.sprites.map((sp, index) => {
      const number = el('input', { type: 'text', inputmode: 'numeric', size: 6, value: String(sp.number),
        'aria-label': `sprite ${sp.number}: number`, 'data-test': `sprite-${index}-number` });
      number.addEventListener('change', () => {
        const { value, message } = readWholeNumber(number.value);
        if (value === null) { this.error(`Sprite number: ${message}; kept ${sp.number}`); number.value = String(sp.number); return; }
        this.change((s) => { s.sprites[index].number = value; });
      });
      const cells = el('input', { type: 'text', inputmode: 'numeric', size: 4, value: String(sp.cells),
        'aria-label': `sprite ${sp.number}: cells`, 'data-test': `sprite-${index}-cells`, title: 'cells side by side in the picture, 1..4096' });
      cells.addEventListener('change', () => {
        const { value, message } = readWholeNumber(cells.value);
        if (value === null || value < 1 || value > 4096) {
          this.error(`Sprite ${sp.number} cells: ${value === null ? message : 'a sheet has 1..4096 cells'}; kept ${sp.cells}`);
          cells.value = String(sp.cells);
          return;
        }
        this.change((s) => { s.sprites[index].cells = value; });
      });
      const source = el('select', { 'aria-label': `sprite ${sp.number}: picture`, 'data-test': `sprite-${index}-source` },
        ...this.sourceOptions().map(([v, t]) => el('option', { value: v, text: t })));
      source.value = sp.source;
      source.addEventListener('change', () => this.change((s) => { s.sprites[index].source = source.value; }));
      [number, cells].forEach((b) => b.addEventListener('keydown', (e) => e.stopPropagation()));
      return el('div', { class: 'sprite-row' }, el('span', { text: 'number' }), number, el('span', { text: 'cells' }), cells, source,
        button('Remove', `remove sprite ${sp.number}`, () => this.change((s) => { s.sprites.splice(index, 1); })));
    });
    this.spriteList.replaceChildren(...rows);
  }

  // ---- fallpetal ------------------------------------------------------------------------
  petalPanel() {
    const on = checkControl({ label: 'fallpetal on', checked: this.s.fallpetal.on, testId: 'petal-on',
      help: 'load the petal plug-in', onChange: (v) => this.change((s) => { s.fallpetal.on = v; }) });
    this.bindings.push(() => { on.box.checked = this.s.fallpetal.on; });
    const kind = selectControl({ label: 'Pictures from', testId: 'petal-kind', value: this.s.fallpetal.kind,
      options: [['sprites', 'host sprites (drawn by the engine)'], ['files', 'picture files (colour key or light)']],
      help: 'all three layers take one kind: sprite numbers or picture files',
      onChange: (v) => this.change((s) => { s.fallpetal.kind = v; }) });
    this.bindings.push(() => { kind.select.value = this.s.fallpetal.kind; });
    this.layerBox = el('div', { class: 'layers' });
    this.structures.push([() => JSON.stringify([this.s.fallpetal.kind, this.s.sprites.map((sp) => sp.number), this.pictureKey()]),
      () => this.buildLayers()]);
    const values = PETAL_VALUES.map((v, k) => {
      const c = numberControl({ ...v, value: this.s.fallpetal.s[k], testId: `petal-${v.key}`,
        onChange: (x) => this.change((s) => { s.fallpetal.s[k] = x; }), onError: (m) => this.error(m) });
      this.bindings.push(() => c.set(this.s.fallpetal.s[k]));
      return c.row;
    });
    const fill = checkControl({ label: 'Start full (f after the settings)', checked: this.s.fallpetal.fill, testId: 'petal-fill',
      help: 'the script sends f: the screen is full of petals at once',
      onChange: (v) => this.change((s) => { s.fallpetal.fill = v; }) });
    this.bindings.push(() => { fill.box.checked = this.s.fallpetal.fill; });
    const presets = el('div', { class: 'presets' }, el('span', { text: 'Looks: ' }),
      ...PETAL_PRESETS.map((p) => button(p.name, p.command, () => this.app.paste(`fallpetal ${p.command}`), `petal-preset-${p.id}`)),
      button('Randomise', 'draw settings from ranges that look good', () =>
        this.change((s) => { s.fallpetal.s = randomPetalValues(); }), 'petal-random'));
    const act = (letter, text, help) => button(text, `${letter}: ${help}`, () => this.app.action(letter), `petal-${letter}`);
    const actions = el('div', { class: 'actions' },
      act('f', 'Fill (f)', 'fills the screen with petals as if the effect had long been running'),
      act('e', 'Empty (e)', 'empties the screen of petals at once'),
      act('h', 'Halt (h)', 'no new petals appear; ends with the next s or t'),
      act('p', 'Pause (p)', 'the petals stand still'),
      act('r', 'Resume (r)', 'resumes after p'),
      act('x', 'Stop (x)', 'stops the effect and gives back the pictures; the next i brings it back'));
    const deltas = [0, 0, 0, 0, 0];
    const deltaBoxes = PETAL_VALUES.map((v, k) => {
      const box = el('input', { type: 'text', inputmode: 'numeric', size: 4, value: '0', 'aria-label': `t: change of ${v.label}`,
        'data-test': `petal-t-${v.key}` });
      box.addEventListener('change', () => {
        const { value, message } = readWholeNumber(box.value);
        if (value === null) { this.error(`t ${v.label}: ${message}; kept ${deltas[k]}`); box.value = String(deltas[k]); return; }
        deltas[k] = value;
      });
      box.addEventListener('keydown', (e) => e.stopPropagation());
      return el('label', {}, `${v.label} `, box);
    });
    const change = el('div', { class: 'change' }, el('span', { text: 't, changes: ' }), ...deltaBoxes,
      button('Send t', 'adds each change to the current value', () => this.app.changeBy(deltas.slice()), 'petal-t'));
    return group('fallpetal: falling petals', on.row, kind.row, this.layerBox, ...values, fill.row, presets, actions, change,
      el('div', { class: 'help', text: 'n (petal count) and g (settings report) are shown under the stage, live.' }));
  }

  buildLayers() {
    const fp = this.s.fallpetal;
    const names = ['Layer 0 (near)', 'Layer 1', 'Layer 2 (far)'];
    const rows = fp.layers.map((layer, k) => {
      const on = el('input', { type: 'checkbox', 'aria-label': `${names[k]} on`, 'data-test': `layer-${k}-on`,
        title: k === 0 ? 'off: layer 0 keeps a picture that draws nothing, so the far layers still show' : 'off: the layer has no picture' });
      on.checked = layer.on;
      on.addEventListener('change', () => this.change((s) => { s.fallpetal.layers[k].on = on.checked; }));
      let source;
      if (fp.kind === 'sprites') {
        source = el('select', { 'aria-label': `${names[k]}: sprite`, 'data-test': `layer-${k}-sprite` },
          ...this.s.sprites.map((sp) => el('option', { value: String(sp.number), text: `sprite ${sp.number} (${sp.source.replace('builtin:', 'built-in ')})` })));
        if (!this.s.sprites.some((sp) => sp.number === layer.sprite)) source.append(el('option', { value: String(layer.sprite), text: `sprite ${layer.sprite} (not on the stage)` }));
        source.value = String(layer.sprite);
        source.addEventListener('change', () => this.change((s) => { s.fallpetal.layers[k].sprite = Number(source.value); }));
      } else {
        source = el('select', { 'aria-label': `${names[k]}: picture file`, 'data-test': `layer-${k}-picture` },
          el('option', { value: '', text: '(no picture)' }),
          ...BUILTIN_SHEETS.map((n) => el('option', { value: `builtin:${n}`, text: `built-in ${n}` })),
          ...this.pictureNames().map((n) => el('option', { value: n, text: n })));
        if (layer.picture && !layer.picture.startsWith('builtin:') && !this.app.pictures.has(layer.picture)) source.append(el('option', { value: layer.picture, text: `${layer.picture} (missing)` }));
        source.value = layer.picture;
        source.addEventListener('change', () => this.change((s) => { s.fallpetal.layers[k].picture = source.value; }));
      }
      const cells = el('input', { type: 'text', inputmode: 'numeric', size: 4, value: String(layer.cells),
        'aria-label': `${names[k]}: cells`, 'data-test': `layer-${k}-cells`,
        title: fp.kind === 'sprites' ? 'ignored for sprites: the engine knows the cells' : 'cells side by side in the picture' });
      cells.addEventListener('change', () => {
        const { value, message } = readWholeNumber(cells.value);
        if (value === null) { this.error(`${names[k]} cells: ${message}; kept ${layer.cells}`); cells.value = String(layer.cells); return; }
        this.change((s) => { s.fallpetal.layers[k].cells = value; });
      });
      cells.addEventListener('keydown', (e) => e.stopPropagation());
      this.bindings.push(() => {
        const l = this.s.fallpetal.layers[k];
        if (!l) return;
        on.checked = l.on;
        if (document.activeElement !== cells) cells.value = String(l.cells);
        const v = fp.kind === 'sprites' ? String(l.sprite) : l.picture;
        if ([...source.options].some((o) => o.value === v)) source.value = v;
      });
      return el('div', { class: 'layer-row' }, on, el('span', { text: names[k] }), source, el('span', { text: 'cells' }), cells);
    });
    this.layerBox.replaceChildren(...rows);
  }

  // ---- agedfilm -------------------------------------------------------------------------
  filmPanel() {
    const on = checkControl({ label: 'agedfilm on', checked: this.s.agedfilm.on, testId: 'film-on',
      help: 'load the film plug-in', onChange: (v) => this.change((s) => { s.agedfilm.on = v; }) });
    this.bindings.push(() => { on.box.checked = this.s.agedfilm.on; });
    const every = checkControl({ label: 'New frame at every paint (Initialize 1)', checked: this.s.agedfilm.everyDraw !== 0,
      testId: 'film-every', help: 'the every-draw flag of Initialize; changing it loads the plug-in anew, as a game would',
      onChange: (v) => this.change((s) => { s.agedfilm.everyDraw = v ? 1 : 0; }) });
    this.bindings.push(() => { every.box.checked = this.s.agedfilm.everyDraw !== 0; });
    const values = FILM_VALUES.slice(0, 5).map((v, k) => {
      const c = numberControl({ ...v, value: this.s.agedfilm.s[k], testId: `film-${v.key}`,
        onChange: (x) => this.change((s) => { s.agedfilm.s[k] = x; }), onError: (m) => this.error(m) });
      this.bindings.push(() => c.set(this.s.agedfilm.s[k]));
      return c.row;
    });
    const dust = selectControl({ label: 'Dust sprite', options: [], value: '', testId: 'film-sprite',
      help: FILM_VALUES[5].help, onChange: (v) => this.change((s) => { s.agedfilm.s[5] = Number(v); }) });
    this.structures.push([() => JSON.stringify([this.s.sprites.map((sp) => sp.number), this.s.agedfilm.s[5]]), () => {
      const options = this.s.sprites.map((sp) => [String(sp.number), `sprite ${sp.number}`]);
      if (!this.s.sprites.some((sp) => sp.number === this.s.agedfilm.s[5])) {
        options.push([String(this.s.agedfilm.s[5]), `sprite ${this.s.agedfilm.s[5]} (not on the stage: no dust)`]);
      }
      dust.select.replaceChildren(...options.map(([v, t]) => el('option', { value: v, text: t })));
    }]);
    this.bindings.push(() => { dust.select.value = String(this.s.agedfilm.s[5]); });
    const presets = el('div', { class: 'presets' }, el('span', { text: 'Looks: ' }),
      ...FILM_PRESETS.map((p) => button(p.name, p.note, () =>
        this.app.paste(`agedfilm ${p.command.replace(/,10$/, `,${this.s.agedfilm.s[5]}`)}`), `film-preset-${p.id}`)));
    return group('agedfilm: old film', on.row, every.row, ...values, dust.row, presets,
      el('div', { class: 'help', text: 'Keep 2 × grain + 2 × flicker at 127 or below: beyond that bright grain turns dark.' }));
  }

  // ---- the script -----------------------------------------------------------------------
  scriptPanel() {
    this.scriptList = el('ol', { class: 'script', 'aria-label': 'the script commands', 'data-test': 'script' });
    this.structures.push([() => JSON.stringify(scriptSequence(this.s)), () => this.buildScript()]);
    const pasteBox = el('textarea', { rows: 4, cols: 40, id: 'paste', 'data-test': 'paste',
      placeholder: 'paste command strings from your script, one a line' });
    pasteBox.addEventListener('keydown', (e) => e.stopPropagation());
    this.pasteNotes = el('ul', { class: 'notes', 'aria-live': 'polite', 'data-test': 'paste-notes' });
    const apply = button('Apply pasted', 'the controls follow the pasted commands', async () => {
      const { ok, notes } = await this.app.paste(pasteBox.value);
      this.pasteNotes.replaceChildren(...(notes || []).map((n) => el('li', { text: n })));
      if (ok && !notes.length) this.pasteNotes.append(el('li', { text: 'taken as it stands' }));
    }, 'paste-apply');
    return group('Script', el('p', { class: 'help', text: 'The commands that make what you see, in the order a script sends them. The answer of g can be stored and sent back later.' }),
      this.scriptList,
      button('Copy all', 'the whole sequence', () => this.copy(scriptSequence(this.s).map((l) => this.lineText(l)).join('\n')), 'copy-all'),
      el('label', { for: 'paste', text: 'Paste from a script' }), pasteBox, apply, this.pasteNotes);
  }

  lineText(line) {
    return line.load ? `load plug-in ${line.text}` : `${line.plugin} ${line.text}`;
  }

  buildScript() {
    const items = scriptSequence(this.s).map((line, i) => el('li', {},
      el('code', { 'data-test': `script-line-${i}`, text: line.load ? `load ${line.text}` : `${line.plugin}: ${line.text}` }),
      line.load ? null : button('Copy', `copy “${line.text}”`, () => this.copy(line.text), `copy-${i}`)));
    this.scriptList.replaceChildren(...items);
  }

  async copy(text) {
    try {
      await navigator.clipboard.writeText(text);
      this.message(`copied: ${text.split('\n')[0]}${text.includes('\n') ? ' …' : ''}`);
    } catch {
      this.error('the browser did not allow copying; select the text and copy it by hand');
    }
  }

  // ---- snapshots --------------------------------------------------------------------------
  snapshotPanel() {
    const name = el('input', { type: 'text', id: 'snapshot-name', size: 14, 'data-test': 'snapshot-name', placeholder: 'name' });
    name.addEventListener('keydown', (e) => e.stopPropagation());
    this.snapshotList = el('ul', { class: 'snapshots', 'data-test': 'snapshots' });
    this.structures.push([() => Object.keys(this.app.snapshots).join('\n'), () => this.buildSnapshots()]);
    this.abPair = [];
    return group('Snapshots (A/B)',
      el('div', { class: 'control' }, el('label', { for: 'snapshot-name', text: 'Keep these settings as' }), name,
        button('Keep', 'a named snapshot', () => { if (this.app.saveSnapshot(name.value)) name.value = ''; }, 'snapshot-save')),
      this.snapshotList,
      button('Flip A/B', 'between the last two snapshots shown, on the same tick', () => this.flip(), 'snapshot-flip'),
      el('div', { class: 'row' },
        button('Undo', 'the last change (Ctrl+Z)', () => this.app.undo(), 'undo'),
        button('Redo', 'the change undone (Ctrl+Shift+Z)', () => this.app.redo(), 'redo')));
  }

  buildSnapshots() {
    this.snapshotList.replaceChildren(...Object.keys(this.app.snapshots).sort().map((n) => el('li', {},
      el('span', { text: n }),
      button('Show', `show snapshot ${n}`, () => this.show(n), `snapshot-show-${n}`),
      button('Delete', `delete snapshot ${n}`, () => this.app.deleteSnapshot(n)))));
  }

  show(name) {
    this.abPair = [this.abPair[this.abPair.length - 1], name].filter(Boolean).slice(-2);
    return this.app.showSnapshot(name);
  }

  flip() {
    if (this.abPair.length < 2) {
      this.error('show two snapshots first; Flip switches between them');
      return;
    }
    this.show(this.abPair[0]);
  }

  // ---- saving ---------------------------------------------------------------------------
  savePanel() {
    const seconds = numberControl({ label: 'Recording length', unit: 'seconds', min: 1, max: 30, value: 3, testId: 'record-seconds',
      help: 'how long a GIF or WebM recording runs', onChange: () => {}, onError: (m) => this.error(m) });
    this.recordSeconds = seconds;
    return group('Save',
      button('PNG of this frame', 'the frame on screen as a PNG', () => this.savePng(), 'save-png'),
      seconds.row,
      button('GIF', 'an animated GIF of the next seconds (computed tick by tick, faster than real time)', () => this.saveGif(), 'save-gif'),
      button('WebM', 'a WebM video, recorded while the stage plays', () => this.saveWebm(), 'save-webm'),
      button('Scene zip', 'a scene for fxpreview with the pictures it names, up to this tick', () => this.saveScene(), 'save-scene'));
  }

  savePng() {
    this.canvas.toBlob((blob) => download(blob, `studio-${this.app.stage.tick}.png`), 'image/png');
  }

  async saveGif() {
    const { stage } = this.app;
    const ticks = this.recordSeconds.get() * this.s.rate;
    this.message(`recording ${ticks} ticks as GIF…`);
    await this.app.serial(async () => {
      const blob = recordGif({ width: stage.width, height: stage.height, ticks, rate: this.s.rate,
        step: () => { this.app.tickOnce(); return this.app.stage.frame(); } });
      this.render();
      download(blob, 'studio.gif');
      this.message(`GIF saved: ${ticks} frames, ${(blob.size / 1024).toFixed(0)} KB`);
    });
  }

  async saveWebm() {
    if (!this.app.playing) this.togglePlay();
    try {
      const blob = await recordWebm(this.canvas, this.recordSeconds.get(), this.s.rate);
      download(blob, 'studio.webm');
      this.message(`WebM saved: ${(blob.size / 1024).toFixed(0)} KB`);
    } catch (e) {
      this.error(e.message);
    }
  }

  saveScene() {
    const { stage } = this.app;
    const zip = sceneZip(this.s, stage.timeline, stage.tick, this.app.pictureBytes);
    download(new Blob([zip], { type: 'application/zip' }), 'studio-scene.zip');
  }

  // ---- showing ----------------------------------------------------------------------------
  // Shows the settings; `force` rebuilds every part (after a refused change, whose controls
  // may still show the refused value).
  refresh(force = false) {
    for (const [key, rebuild] of this.structures) {
      const k = key();
      if (force || rebuild.lastKey !== k) {
        rebuild();
        rebuild.lastKey = k;
      }
    }
    for (const bind of this.bindings) bind();
  }

  render() {
    const { stage } = this.app;
    if (!stage) return;
    const { width, height } = stage;
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.backgroundImage = null;
    }
    if (!this.backgroundImage || this.backgroundImage.stage !== stage) {
      this.backgroundImage = new ImageData(new Uint8ClampedArray(stage.background), width, height);
      this.backgroundImage.stage = stage;
    }
    this.context.putImageData(new ImageData(stage.frame(), width, height), 0, 0);
    if (this.split.on) {
      const x = Math.round(this.split.at * width);
      this.context.putImageData(this.backgroundImage, 0, 0, 0, 0, x, height);
      this.splitLine.hidden = false;
      this.splitLine.style.left = `${this.split.at * 100}%`;
    } else this.splitLine.hidden = true;
    this.renderCount = (this.renderCount || 0) + 1;
    this.showMeter(stage);
  }

  showMeter(stage) {
    const now = performance.now();
    this.frames.push(now);
    while (this.frames.length && this.frames[0] < now - 1000) this.frames.shift();
    const times = stage.faces.map((f) => `${f.name} Draw ${stage.drawTimes[f.name].toFixed(2)} ms`).join(' · ');
    this.meter.textContent = `${this.app.playing ? this.frames.length : 0} frames/s · ${times || 'no plug-in on'}`;
    this.tickLine.textContent = `tick ${stage.tick}`;
    const a = this.app.answers;
    this.answersLine.textContent = a.g === null
      ? 'fallpetal is off'
      : `n: ${a.n} petals · g: ${a.g}${a.paused ? ' (paused)' : ''}`;
  }
}
