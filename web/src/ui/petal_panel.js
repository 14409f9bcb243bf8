// fallpetal's panel: on/off, where the pictures come from, the layers, the five values of s,
// the looks, the one-letter commands and t.
import { el, numberControl, selectControl, checkControl, button, group, readWholeNumber } from './dom.js';
import { BUILTIN_SHEETS } from '../settings.js';
import { PETAL_VALUES, PETAL_PRESETS, randomPetalValues } from './looks.js';

export function petalPanel(view) {
  const on = checkControl({ label: 'fallpetal on', checked: view.s.fallpetal.on, testId: 'petal-on',
    help: 'load the petal plug-in', onChange: (v) => view.change((s) => { s.fallpetal.on = v; }) });
  view.bindings.push(() => { on.box.checked = view.s.fallpetal.on; });
  const kind = selectControl({ label: 'Pictures from', testId: 'petal-kind', value: view.s.fallpetal.kind,
    options: [['sprites', 'host sprites (drawn by the engine)'], ['files', 'picture files (colour key or light)']],
    help: 'all three layers take one kind: sprite numbers or picture files',
    onChange: (v) => view.change((s) => { s.fallpetal.kind = v; }) });
  view.bindings.push(() => { kind.select.value = view.s.fallpetal.kind; });
  view.layerBox = el('div', { class: 'layers' });
  // The layer lists name each sprite's picture: they follow the sprites' numbers and pictures.
  view.structures.push([() => JSON.stringify([view.s.fallpetal.kind, view.s.sprites.map((sp) => [sp.number, sp.source]), view.pictureKey()]),
    () => buildLayers(view)]);
  const values = PETAL_VALUES.map((v, k) => {
    const c = numberControl({ ...v, value: view.s.fallpetal.s[k], testId: `petal-${v.key}`,
      onChange: (x) => view.change((s) => { s.fallpetal.s[k] = x; }), onError: (m) => view.error(m) });
    view.bindings.push(() => c.set(view.s.fallpetal.s[k]));
    return c.row;
  });
  const fill = checkControl({ label: 'f at the playhead (at tick 0: start full)', checked: view.s.fallpetal.fill, testId: 'petal-fill',
    help: 'a cue f at the playhead: the screen fills with petals there; at tick 0 the scene starts full',
    onChange: (v) => view.change((s) => { s.fallpetal.fill = v; }) });
  view.bindings.push(() => { fill.box.checked = view.s.fallpetal.fill; });
  const presets = el('div', { class: 'presets' }, el('span', { text: 'Looks: ' }),
    ...PETAL_PRESETS.map((p) => button(p.name, p.command, () => view.app.paste(`fallpetal ${p.command}`), `petal-preset-${p.id}`)),
    button('Randomise', 'draw settings from ranges that look good', () =>
      view.change((s) => { s.fallpetal.s = randomPetalValues(); }), 'petal-random'));
  const act = (letter, text, help) => button(text, `${letter}: ${help}`, () => view.app.action(letter), `petal-${letter}`);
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
      if (value === null) { view.error(`t ${v.label}: ${message}; kept ${deltas[k]}`); box.value = String(deltas[k]); return; }
      deltas[k] = value;
    });
    box.addEventListener('keydown', (e) => e.stopPropagation());
    return el('label', {}, `${v.label} `, box);
  });
  const change = el('div', { class: 'change' }, el('span', { text: 't, changes: ' }), ...deltaBoxes,
    button('Send t', 'adds each change to the current value', () => view.app.changeBy(deltas.slice()), 'petal-t'));
  return group('fallpetal: falling petals', on.row, kind.row, view.layerBox, ...values, fill.row, presets, actions, change,
    el('div', { class: 'help', text: 'n (petal count) and g (settings report) are shown under the stage, live.' }));
}

function buildLayers(view) {
  const fp = view.s.fallpetal;
  const names = ['Layer 0 (near)', 'Layer 1', 'Layer 2 (far)'];
  const rows = fp.layers.map((layer, k) => {
    const on = el('input', { type: 'checkbox', 'aria-label': `${names[k]} on`, 'data-test': `layer-${k}-on`,
      title: k === 0 ? 'off: layer 0 keeps a picture that draws nothing, so the far layers still show' : 'off: the layer has no picture' });
    on.checked = layer.on;
    on.addEventListener('change', () => view.change((s) => { s.fallpetal.layers[k].on = on.checked; }));
    let source;
    if (fp.kind === 'sprites') {
      source = el('select', { 'aria-label': `${names[k]}: sprite`, 'data-test': `layer-${k}-sprite` },
        ...view.s.sprites.map((sp) => el('option', { value: String(sp.number), text: `sprite ${sp.number} (${sp.source.replace('builtin:', 'built-in ')})` })));
      if (!view.s.sprites.some((sp) => sp.number === layer.sprite)) source.append(el('option', { value: String(layer.sprite), text: `sprite ${layer.sprite} (not on the stage)` }));
      source.value = String(layer.sprite);
      source.addEventListener('change', () => view.change((s) => { Object.assign(s.fallpetal.layers[k], { sprite: Number(source.value), on: true }); }));
    } else {
      source = el('select', { 'aria-label': `${names[k]}: picture file`, 'data-test': `layer-${k}-picture` },
        el('option', { value: '', text: '(no picture)' }),
        ...BUILTIN_SHEETS.map((n) => el('option', { value: `builtin:${n}`, text: `built-in ${n}` })),
        ...view.pictureNames().map((n) => el('option', { value: n, text: n })));
      if (layer.picture && !layer.picture.startsWith('builtin:') && !view.app.pictures.has(layer.picture)) source.append(el('option', { value: layer.picture, text: `${layer.picture} (missing)` }));
      source.value = layer.picture;
      // A picture chosen for a layer puts it on; "(no picture)" puts it off.
      source.addEventListener('change', () => view.change((s) => { Object.assign(s.fallpetal.layers[k], { picture: source.value, on: !!source.value }); }));
    }
    const cells = el('input', { type: 'text', inputmode: 'numeric', size: 4, value: String(layer.cells),
      'aria-label': `${names[k]}: cells`, 'data-test': `layer-${k}-cells`,
      title: fp.kind === 'sprites' ? 'ignored for sprites: the engine knows the cells' : 'cells side by side in the picture' });
    cells.addEventListener('change', () => {
      const { value, message } = readWholeNumber(cells.value);
      if (value === null) { view.error(`${names[k]} cells: ${message}; kept ${layer.cells}`); cells.value = String(layer.cells); return; }
      view.change((s) => { s.fallpetal.layers[k].cells = value; });
    });
    cells.addEventListener('keydown', (e) => e.stopPropagation());
    view.bindings.push(() => {
      const l = view.s.fallpetal.layers[k];
      if (!l) return;
      on.checked = l.on;
      if (document.activeElement !== cells) cells.value = String(l.cells);
      const v = fp.kind === 'sprites' ? String(l.sprite) : l.picture;
      if ([...source.options].some((o) => o.value === v)) source.value = v;
    });
    return el('div', { class: 'layer-row' }, on, el('span', { text: names[k] }), source, el('span', { text: 'cells' }), cells);
  });
  view.layerBox.replaceChildren(...rows);
}
