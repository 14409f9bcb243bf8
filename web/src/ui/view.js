// The page: the stage canvas with its transport and meter, the Script panel under it, and
// the panels of controls beside it. The controls show the app's settings and hand every
// change to the app.
import { el, numberControl, checkControl, selectControl, button, readWholeNumber, openGesture } from './dom.js';
import { timelinePanel } from './timeline_panel.js';
import { stagePanel } from './stage_panel.js';
import { petalPanel } from './petal_panel.js';
import { filmPanel } from './film_panel.js';
import { scriptPanel } from './script_panel.js';
import { snapshotPanel } from './snapshot_panel.js';
import { savePanel } from './save_panel.js';
import { StageView, ZOOMS } from './stage_view.js';
import { Messages } from './messages.js';

const START_HERE = 'Start here: move a slider or pick a look on the right and watch the stage; ' +
  'the Script panel under it has the lines to copy into your game script.';

export class View {
  constructor(root) {
    this.root = root;
    this.bindings = [];   // functions that show the settings in a control
    this.structures = []; // [key(), rebuild()] for parts whose shape follows the settings
    this.frames = [];
    this.lastTickTime = 0;
    this.stageView = new StageView();
    this.canvas = this.stageView.canvas;
    this.split = this.stageView.split;
  }

  attach(app) {
    this.app = app;
    this.build();
    this.refresh();
  }

  // A line under the stage; see Messages for how lines come and go.
  message(text, kind = 'note', key = null) {
    this.messageLines.show(text, kind, key);
  }

  progress(done, total) {
    this.stageView.progress(done, total);
  }

  banner(text) {
    this.trapBanner.textContent = text;
    this.trapBanner.hidden = false;
  }

  get s() {
    return this.app.settings;
  }

  // A change of the controls: the cue at the playhead; the changes of one slider drag are one
  // undo step.
  change(mutate) {
    return this.app.change(mutate, { step: openGesture() });
  }

  error(text) {
    this.message(text, 'error');
  }

  build() {
    this.messageLines = new Messages();
    this.messages = this.messageLines.box;
    this.trapBanner = el('div', { class: 'banner', role: 'alert', hidden: true });
    this.trapBanner.addEventListener('click', () => { this.trapBanner.hidden = true; });
    this.meter = el('span', { class: 'meter', 'aria-live': 'off', 'data-test': 'meter' });
    this.answersLine = el('span', { class: 'answers', 'aria-live': 'polite', 'data-test': 'answers' });
    this.tickLine = el('span', { class: 'tick', 'data-test': 'tick' });
    const left = el('section', { class: 'left', 'aria-label': 'stage' },
      this.trapBanner, this.stageView.frame, this.transport(), timelinePanel(this),
      el('div', { class: 'status' }, this.meter, this.answersLine), this.messages, scriptPanel(this));
    const panels = [petalPanel(this), filmPanel(this), stagePanel(this), snapshotPanel(this), savePanel(this)];
    const jump = el('nav', { class: 'jump', 'aria-label': 'panels' }, ...panels.map((panel, k) => {
      panel.id = panel.id || `panel-${k}`;
      const title = panel.querySelector('legend').textContent.split(':')[0];
      return el('a', { href: `#${panel.id}`, text: title, onclick: (e) => {
        e.preventDefault();
        panel.scrollIntoView({ block: 'start' });
      } });
    }));
    const right = el('section', { class: 'right', 'aria-label': 'controls' }, jump, ...panels);
    this.root.replaceChildren(el('header', {}, el('h1', { text: 'Effect studio' }),
      el('p', { class: 'start-here', 'data-test': 'start-here', text: START_HERE })),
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
    const splitAt = el('input', { type: 'range', min: 0, max: 100, step: 1, value: 50, hidden: true,
      'aria-label': 'before / after line, per cent from the left', 'data-test': 'split-at',
      title: 'where the line stands: arrow keys move it' });
    splitAt.addEventListener('input', () => this.stageView.moveSplit(Number(splitAt.value) / 100));
    this.stageView.onSplit = (at) => { splitAt.value = String(Math.round(at * 100)); };
    const splitCheck = checkControl({
      label: 'Before / after', help: 'the background alone left of the line; drag on the stage or use the slider to move it',
      checked: false, testId: 'split', onChange: (on) => {
        this.split.on = on;
        splitAt.hidden = !on;
        this.render();
      },
    });
    const zoom = selectControl({ label: 'View', options: ZOOMS, value: 'fit', testId: 'zoom',
      help: 'Fit scales the stage smoothly to its place; 1:1 shows the screen\'s own pixels, 2× and 3× each as a square block',
      onChange: (v) => this.stageView.setZoom(v) });
    return el('div', { class: 'transport', role: 'toolbar', 'aria-label': 'transport' },
      this.playButton,
      button('Step', 'one tick on (right arrow)', () => this.app.step(), 'step'),
      button('Restart', 'back to tick 0', () => this.app.restart(), 'restart'),
      this.tickLine,
      rate.row,
      el('div', { class: 'control' }, el('label', { for: 'seed', text: 'Seed' }), seedBox,
        button('New seed', 'draw a new seed', () => this.change((s) => { s.seed = (Math.random() * 2 ** 32) >>> 0; }), 'new-seed')),
      splitCheck.row, splitAt, zoom.row,
      button('Full screen', 'the stage alone on the whole screen (F; Esc leaves)', () => this.stageView.fullScreen(), 'full-screen'));
  }

  togglePlay() {
    this.app.playing = !this.app.playing;
    this.playButton.textContent = this.app.playing ? 'Pause' : 'Play';
    this.playButton.setAttribute('aria-pressed', String(this.app.playing));
    this.frames = [];
    if (this.app.playing) {
      this.lastTickTime = performance.now();
      this.lastPlayStart = this.lastTickTime;
      this.carry = 0;
      requestAnimationFrame((t) => this.loop(t));
    } else if (this.app.stage) {
      this.showMeter(this.app.stage);
      this.app.persist();  // the address holds the tick play stopped at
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
      const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
      const command = e.ctrlKey || e.metaKey;
      const range = e.target.type === 'range';
      const moves = {
        ArrowRight: e.shiftKey ? this.moves.nextCue : this.moves.on,
        ArrowLeft: e.shiftKey ? this.moves.previousCue : this.moves.back,
        Home: this.moves.home,
        End: this.moves.end,
      };
      if (key === ' ' && tag !== 'BUTTON') {
        e.preventDefault();
        this.togglePlay();
      } else if (moves[key] && !range && !command && !e.altKey) {
        e.preventDefault();
        moves[key]();
      } else if (command && !e.altKey && key === 'v' && this.pasteCues()) {
        e.preventDefault();
      } else if (command && !e.altKey && (key === 'y' || (key === 'z' && e.shiftKey))) {
        e.preventDefault();
        this.app.redo();
      } else if (command && !e.altKey && key === 'z') {
        e.preventDefault();
        this.app.undo();
      } else if (key === 'f' && !command && !e.altKey) {
        e.preventDefault();
        this.stageView.fullScreen();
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
    this.showTimeline(true);
  }

  render() {
    const { stage } = this.app;
    if (!stage) return;
    this.stageView.paint(stage);
    this.renderCount = (this.renderCount || 0) + 1;
    this.showMeter(stage);
    this.showTimeline();
  }

  // The rate while playing (over the last second, or since play began); "paused" otherwise,
  // so that no old rate stays on screen.
  showMeter(stage) {
    const now = performance.now();
    const times = stage.faces.map((f) => `${f.name} Draw ${stage.drawTimes[f.name].toFixed(2)} ms`).join(' · ');
    let rate = 'paused';
    if (this.app.playing) {
      this.frames.push(now);
      while (this.frames.length && this.frames[0] < now - 1000) this.frames.shift();
      const span = Math.min(1000, now - this.lastPlayStart) / 1000;
      rate = span >= 0.25 ? `${Math.round(this.frames.length / span)} frames/s` : 'starting';
    }
    this.meter.textContent = `${rate} · ${times || 'no plug-in on'}`;
    this.tickLine.textContent = `tick ${stage.tick}`;
    const a = this.app.answers;
    this.answersLine.textContent = a.g === null
      ? 'fallpetal is off'
      : `n: ${a.n} petals · g: ${a.g}${a.paused ? ' (paused)' : ''}`;
  }
}
