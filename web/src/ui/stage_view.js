// The stage on the page: the canvas in its frame, scaled to fit (smoothly) or shown at a whole
// zoom (each pixel a square block, 1:1 being the screen's own pixels), full screen on request,
// the before/after line, and the progress of a long replay over it.
import { el } from './dom.js';

export const ZOOMS = [['fit', 'Fit'], ['1', '1:1'], ['2', '2×'], ['3', '3×']];

export class StageView {
  constructor() {
    this.zoom = 'fit';
    this.split = { on: false, at: 0.5 };
    this.canvas = el('canvas', { id: 'stage', 'aria-label': 'the stage: the effects over the background', role: 'img' });
    this.context = this.canvas.getContext('2d');
    this.splitLine = el('div', { class: 'split-line', hidden: true });
    this.progressBar = el('progress', { max: 1, value: 0, 'aria-label': 'replay progress' });
    this.progressText = el('span', { 'data-test': 'progress-text' });
    this.progressBox = el('div', { class: 'progress', role: 'status', hidden: true, 'data-test': 'progress' },
      this.progressBar, this.progressText);
    this.box = el('div', { class: 'stage-box' }, this.canvas, this.splitLine);
    this.frame = el('div', { class: 'stage-frame', 'data-test': 'stage-frame' }, this.box, this.progressBox);
    this.box.addEventListener('pointerdown', (e) => this.dragSplit(e));
    this.box.addEventListener('pointermove', (e) => e.buttons && this.dragSplit(e));
    new ResizeObserver(() => this.fit()).observe(this.frame);
    document.addEventListener('fullscreenchange', () => this.fit());
  }

  setZoom(zoom) {
    this.zoom = zoom;
    this.fit();
  }

  fullScreen() {
    if (document.fullscreenElement) return document.exitFullscreen();
    return this.frame.requestFullscreen().catch(() => {});
  }

  // The canvas's size on the page: the largest that fits the frame, or a whole zoom of the
  // screen's pixels (device pixels, so that 1:1 is exact on a high-density display too).
  fit() {
    const { width, height } = this.canvas;
    if (!width || !height) return;
    let scale;
    if (this.zoom === 'fit') {
      const room = this.frame.getBoundingClientRect();
      scale = Math.max(0.05, Math.min(room.width / width, room.height / height));
    } else scale = Number(this.zoom) / (window.devicePixelRatio || 1);
    this.canvas.style.width = `${width * scale}px`;
    this.canvas.style.height = `${height * scale}px`;
    const whole = this.zoom !== 'fit' || Math.abs(scale * (window.devicePixelRatio || 1) - 1) < 1e-6;
    this.canvas.classList.toggle('whole-zoom', whole);
    this.frame.classList.toggle('zoomed', this.zoom !== 'fit');
  }

  dragSplit(e) {
    if (!this.split.on) return;
    const r = this.canvas.getBoundingClientRect();
    this.moveSplit((e.clientX - r.left) / r.width);
  }

  moveSplit(at) {
    this.split.at = Math.min(1, Math.max(0, at));
    if (this.onSplit) this.onSplit(this.split.at);
    this.paint(this.last);
  }

  // Shows a stage's frame, with the background left of the before/after line when it is on.
  paint(stage) {
    if (!stage) return;
    this.last = stage;
    const { width, height } = stage;
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.fit();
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
  }

  // The frame alone as a PNG, without the before/after line.
  async framePng(stage) {
    const canvas = new OffscreenCanvas(stage.width, stage.height);
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(stage.frame()), stage.width, stage.height), 0, 0);
    return canvas.convertToBlob({ type: 'image/png' });
  }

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
}
