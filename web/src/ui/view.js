// The page: the stage canvas with its transport and meter, and the panels of controls. The
// controls show the app's settings and hand every change to the app.
import { el, numberControl, checkControl, button, readWholeNumber } from './dom.js';
import { stagePanel } from './stage_panel.js';
import { petalPanel } from './petal_panel.js';
import { filmPanel } from './film_panel.js';
import { scriptPanel } from './script_panel.js';
import { snapshotPanel } from './snapshot_panel.js';
import { savePanel } from './save_panel.js';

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

  // The progress of a long replay over the stage; null hides it.
  progress(done, total) {
    if (done === null || done === undefined) {
      this.progressBox.hidden = true;
      return;
    }
    this.progressBox.hidden = false;
    this.progressBar.max = total;
    this.progressBar.value = done;
    this.progressText.textContent = `running the new settings from tick 0: tick ${done} of ${total}`;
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
    this.progressBar = el('progress', { max: 1, value: 0, 'aria-label': 'replay progress' });
    this.progressText = el('span', { 'data-test': 'progress-text' });
    this.progressBox = el('div', { class: 'progress', role: 'status', hidden: true, 'data-test': 'progress' },
      this.progressBar, this.progressText);
    const stageBox = el('div', { class: 'stage-box' }, canvas, this.splitLine, this.progressBox);
    stageBox.addEventListener('pointerdown', (e) => this.moveSplit(e, stageBox));
    stageBox.addEventListener('pointermove', (e) => e.buttons && this.moveSplit(e, stageBox));
    this.meter = el('div', { class: 'meter', 'aria-live': 'off', 'data-test': 'meter' });
    this.answersLine = el('div', { class: 'answers', 'aria-live': 'polite', 'data-test': 'answers' });
    this.tickLine = el('span', { class: 'tick', 'data-test': 'tick' });
    const left = el('section', { class: 'left', 'aria-label': 'stage' },
      this.trapBanner, stageBox, this.transport(), this.answersLine, this.meter, this.messages);
    const right = el('section', { class: 'right', 'aria-label': 'controls' },
      stagePanel(this), petalPanel(this), filmPanel(this), scriptPanel(this),
      snapshotPanel(this), savePanel(this));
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

  pictureNames() {
    return [...this.app.pictures.keys()].sort();
  }

  pictureKey() {
    return this.pictureNames().join('\n');
  }

  // ---- showing ----------------------------------------------------------------------------
  // Shows the settings; `force` rebuilds every part (after a refused change, whose controls
  // may still show the refused value).
  refresh(force = false) {
    this.playButton.textContent = this.app.playing ? 'Pause' : 'Play';
    this.playButton.setAttribute('aria-pressed', String(this.app.playing));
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
