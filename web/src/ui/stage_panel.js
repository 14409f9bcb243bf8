// The stage panel: screen size, background, the maker's pictures, drawing order, host sprites.
import { el, numberControl, selectControl, button, group, readWholeNumber } from './dom.js';
import { SCREEN_SIZES, BUILTIN_SHEETS, MIN_SIDE, MAX_SIDE, BACKGROUND_FITS } from '../settings.js';

// How each background fit places the picture, as the choice reads.
const FIT_LABELS = { stretch: 'stretched to the screen', fit: 'fit, with black bars', fill: 'fill, cut to the screen' };

export function stagePanel(view) {
  const sizes = SCREEN_SIZES.map(([w, h]) => [`${w}x${h}`, `${w} × ${h}`]).concat([['other', 'other…']]);
  const size = selectControl({
    label: 'Screen size', options: sizes, value: '1280x720', testId: 'screen-size',
    help: 'the game screen in pixels',
    onChange: (v) => {
      if (v === 'other') return;
      const [w, h] = v.split('x').map(Number);
      view.change((s) => { s.screen = { w, h }; });
    },
  });
  const side = (label, key) => numberControl({
    label, unit: 'pixels', min: MIN_SIDE, max: 4096, value: view.s.screen[key], testId: `screen-${key}`,
    help: `screen ${label.toLowerCase()}, ${MIN_SIDE}..${MAX_SIDE}`,
    onChange: (v) => view.change((s) => { s.screen[key] = v; }),
    onError: (m) => view.error(m),
  });
  const width = side('Width', 'w');
  const height = side('Height', 'h');
  view.bindings.push(() => {
    const key = `${view.s.screen.w}x${view.s.screen.h}`;
    size.select.value = sizes.some(([v]) => v === key) ? key : 'other';
    width.set(view.s.screen.w);
    height.set(view.s.screen.h);
  });
  const bgSelect = selectControl({ label: 'Background', options: [], value: '', testId: 'background',
    help: 'the picture under the effects, scaled to the screen by the host as fxpreview does',
    onChange: (v) => view.change((s) => {
      if (v === 'builtin') s.background.kind = 'builtin';
      else if (v === 'color') s.background.kind = 'color';
      else { s.background.kind = 'picture'; s.background.picture = v.slice(8); }
    }) });
  const fit = selectControl({ label: 'Picture placed', testId: 'background-fit', value: BACKGROUND_FITS[0],
    options: BACKGROUND_FITS.map((name) => [name, FIT_LABELS[name]]),
    help: 'as fxpreview places it (a scene\'s “background fit NAME”); a flat colour needs none',
    onChange: (v) => view.change((s) => { s.background.fit = v; }) });
  view.bindings.push(() => {
    fit.select.value = view.s.background.fit;
    fit.select.disabled = view.s.background.kind === 'color';
  });
  const colour = el('input', { type: 'color', 'aria-label': 'background colour', 'data-test': 'background-color',
    title: 'the flat colour of the background' });
  colour.addEventListener('change', () => view.change((s) => { s.background.kind = 'color'; s.background.color = colour.value; }));
  view.structures.push([() => view.pictureKey(), () => {
    const options = [['builtin', 'built-in landscape'], ['color', 'flat colour']]
      .concat(view.pictureNames().map((n) => [`picture:${n}`, n]));
    bgSelect.select.replaceChildren(...options.map(([v, t]) => el('option', { value: v, text: t })));
  }]);
  view.bindings.push(() => {
    const bg = view.s.background;
    bgSelect.select.value = bg.kind === 'picture' ? `picture:${bg.picture}` : bg.kind;
    colour.value = bg.color;
  });
  const picker = el('input', { type: 'file', accept: 'image/*', multiple: true, id: 'add-pictures',
    'data-test': 'add-pictures', 'aria-label': 'add pictures' });
  picker.addEventListener('change', async () => {
    await view.app.addFiles([...picker.files]);
    picker.value = '';
  });
  const bgPicker = el('input', { type: 'file', accept: 'image/*', id: 'background-file',
    'data-test': 'background-file', 'aria-label': 'a picture as the background' });
  bgPicker.addEventListener('change', async () => {
    const names = await view.app.addFiles([...bgPicker.files]);
    bgPicker.value = '';
    if (names.length) view.change((s) => { s.background.kind = 'picture'; s.background.picture = names[0]; });
  });
  const ownList = el('ul', { class: 'own-pictures', 'aria-label': 'your pictures', 'data-test': 'own-pictures' });
  view.structures.push([() => view.pictureKey(), () => {
    ownList.replaceChildren(...view.pictureNames().map((name) => {
      const p = view.app.pictures.get(name);
      return el('li', {}, el('span', { text: `${name} (${p.width} × ${p.height})` }),
        button('Forget', `remove ${name} from the studio and this browser`, () => view.app.forgetPicture(name), `forget-${name}`));
    }));
  }]);
  view.spriteList = el('div', { class: 'sprites' });
  view.structures.push([() => JSON.stringify([view.s.sprites, view.pictureKey()]), () => buildSprites(view)]);
  const order = selectControl({ label: 'Drawing order', testId: 'order',
    options: [['agedfilm,fallpetal', 'film first, petals over it'], ['fallpetal,agedfilm', 'petals first, film over them']],
    value: view.s.order.join(','), help: 'the plug-in drawn second draws over what the first drew',
    onChange: (v) => view.change((s) => { s.order = v.split(','); }) });
  view.bindings.push(() => { order.select.value = view.s.order.join(','); });
  return group('Stage', size.row, width.row, height.row, bgSelect.row, fit.row,
    el('div', { class: 'control' }, el('label', { text: 'Colour' }), colour),
    el('div', { class: 'control' }, el('label', { for: 'background-file', text: 'Background from a file' }), bgPicker),
    el('div', { class: 'control' }, el('label', { for: 'add-pictures', text: 'Add pictures' }), picker,
      el('div', { class: 'help', text: 'PNG, BMP, JPEG, GIF or WebP; or drop files on the page (on the stage: as the background)' })),
    ownList,
    order.row,
    el('h3', { text: 'Host sprites' }), view.spriteList,
    button('Add sprite', 'a new host sprite', () => view.change((s) => {
      const n = Math.max(0, ...s.sprites.map((sp) => sp.number)) + 1;
      s.sprites.push({ number: n, cells: 4, source: 'builtin:dust' });
    }), 'add-sprite'));
}

function sourceOptions(view) {
  return BUILTIN_SHEETS.map((n) => [`builtin:${n}`, `built-in ${n}`])
    .concat(view.pictureNames().map((n) => [n, n]));
}

function buildSprites(view) {
  const rows = view.s.sprites.map((sp, index) => {
    const number = el('input', { type: 'text', inputmode: 'numeric', size: 6, value: String(sp.number),
      'aria-label': `sprite ${sp.number}: number`, 'data-test': `sprite-${index}-number` });
    number.addEventListener('change', () => {
      const { value, message } = readWholeNumber(number.value);
      if (value === null) { view.error(`Sprite number: ${message}; kept ${sp.number}`); number.value = String(sp.number); return; }
      view.change((s) => { s.sprites[index].number = value; });
    });
    const cells = el('input', { type: 'text', inputmode: 'numeric', size: 4, value: String(sp.cells),
      'aria-label': `sprite ${sp.number}: cells`, 'data-test': `sprite-${index}-cells`, title: 'cells side by side in the picture, 1..4096' });
    cells.addEventListener('change', () => {
      const { value, message } = readWholeNumber(cells.value);
      if (value === null || value < 1 || value > 4096) {
        view.error(`Sprite ${sp.number} cells: ${value === null ? message : 'a sheet has 1..4096 cells'}; kept ${sp.cells}`);
        cells.value = String(sp.cells);
        return;
      }
      view.change((s) => { s.sprites[index].cells = value; });
    });
    const source = el('select', { 'aria-label': `sprite ${sp.number}: picture`, 'data-test': `sprite-${index}-source` },
      ...sourceOptions(view).map(([v, t]) => el('option', { value: v, text: t })));
    source.value = sp.source;
    source.addEventListener('change', () => view.change((s) => { s.sprites[index].source = source.value; }));
    [number, cells].forEach((b) => b.addEventListener('keydown', (e) => e.stopPropagation()));
    return el('div', { class: 'sprite-row' }, el('span', { text: 'number' }), number, el('span', { text: 'cells' }), cells, source,
      button('Remove', `remove sprite ${sp.number}`, () => view.change((s) => { s.sprites.splice(index, 1); })));
  });
  view.spriteList.replaceChildren(...rows);
}
