// Saving: a PNG of the frame, GIF and WebM recordings, the scene zip for fxpreview.
import { el, numberControl, button, group } from './dom.js';
import { openScene } from '../scene_open.js';
import { sceneZip } from '../scene_export.js';
import { recordGif, recordWebm, download } from '../recorder.js';
import { nextTask } from '../next_task.js';

export function savePanel(view) {
  const seconds = numberControl({ label: 'Recording length', unit: 'seconds', min: 1, max: 30, value: 3, testId: 'record-seconds',
    help: 'how long a GIF or WebM recording runs', onChange: () => {}, onError: (m) => view.error(m) });
  view.recordSeconds = seconds;
  return group('Save',
    button('PNG of this frame', 'the frame on screen as a PNG', () => savePng(view), 'save-png'),
    seconds.row,
    button('GIF', 'an animated GIF of the next seconds (computed tick by tick, faster than real time)', () => saveGif(view), 'save-gif'),
    button('WebM', 'a WebM video, recorded while the stage plays', () => saveWebm(view), 'save-webm'),
    button('Scene zip', 'a scene for fxpreview with the pictures it names, up to this tick', () => saveScene(view), 'save-scene'),
    ...openControls(view));
}

// Opening a scene or a scene zip: the controls follow it, and what the page cannot show of
// it is listed under the picker.
function openControls(view) {
  const picker = el('input', { type: 'file', accept: '.scene,.zip,.txt', id: 'open-scene', 'data-test': 'open-scene',
    'aria-label': 'open a scene file or a scene zip' });
  const notes = el('ul', { class: 'notes', 'aria-live': 'polite', 'data-test': 'open-notes' });
  picker.addEventListener('change', async () => {
    const file = picker.files[0];
    picker.value = '';
    if (!file) return;
    const { unshown, notes: found } = await openScene(view.app, file);
    notes.replaceChildren(...[...unshown, ...found].map((text) => el('li', { text })));
    picker.dataset.opened = String(Number(picker.dataset.opened || 0) + 1);  // how many were handled
  });
  return [el('div', { class: 'control' }, el('label', { for: 'open-scene', text: 'Open a scene or scene zip' }), picker), notes];
}

// The frame itself, never the before/after line drawn over it.
async function savePng(view) {
  const { stage } = view.app;
  if (!stage) return;
  download(await view.stageView.framePng(stage), `studio-${stage.tick}.png`);
}

async function saveGif(view) {
  const { stage } = view.app;
  const ticks = view.recordSeconds.get() * view.s.rate;
  view.message(`recording ${ticks} ticks as GIF…`, 'note', 'gif');
  await view.app.serial(async () => {
    // A frame of a large screen takes tens of milliseconds: the page answers between frames
    // and says how far the recording is. Play stops meanwhile, so that every tick is a frame.
    const playing = view.app.playing;
    if (playing) view.togglePlay();
    const pause = (done, total) => {
      if (done % 10 === 0) view.message(`recording ${total} ticks as GIF: ${done} done…`, 'note', 'gif');
      return nextTask();
    };
    let blob;
    try {
      blob = await recordGif({ width: stage.width, height: stage.height, ticks, rate: view.s.rate, pause,
        step: () => { view.app.tickOnce(); return view.app.stage.frame(); } });
    } finally {
      if (playing) view.togglePlay();
    }
    view.render();
    download(blob, 'studio.gif');
    view.message(`GIF saved: ${ticks} frames, ${(blob.size / 1024).toFixed(0)} KB`, 'note', 'gif');
  });
}

async function saveWebm(view) {
  if (!view.app.playing) view.togglePlay();
  view.message(`recording ${view.recordSeconds.get()} s as WebM while the stage plays…`, 'note', 'webm');
  try {
    const blob = await recordWebm(view.canvas, view.recordSeconds.get(), view.s.rate);
    download(blob, 'studio.webm');
    view.message(`WebM saved: ${(blob.size / 1024).toFixed(0)} KB`, 'note', 'webm');
  } catch (e) {
    view.error(e.message);
  }
}

function saveScene(view) {
  const { stage } = view.app;
  if (!stage) {
    view.error('the stage is being set up; save the scene once it shows');
    return;
  }
  const zip = sceneZip(view.s, view.s.cues, view.app.playhead, view.app.pictureBytes, view.app.length);
  download(new Blob([zip], { type: 'application/zip' }), 'studio-scene.zip');
}
