// agedfilm's panel: on/off, the every-draw flag, the six values of s and the looks.
import { el, numberControl, selectControl, checkControl, button, group } from './dom.js';
import { FILM_VALUES, FILM_PRESETS, filmLookCommand, randomFilmValues } from './looks.js';

export function filmPanel(view) {
  const on = checkControl({ label: 'agedfilm on', checked: view.s.agedfilm.on, testId: 'film-on',
    help: 'load the film plug-in', onChange: (v) => view.change((s) => { s.agedfilm.on = v; }) });
  view.bindings.push(() => { on.box.checked = view.s.agedfilm.on; });
  const every = checkControl({ label: 'New frame at every paint (Initialize 1)', checked: view.s.agedfilm.everyDraw !== 0,
    testId: 'film-every', help: 'the every-draw flag of Initialize; changing it loads the plug-in anew, as a game would',
    onChange: (v) => view.change((s) => { s.agedfilm.everyDraw = v ? 1 : 0; }) });
  view.bindings.push(() => { every.box.checked = view.s.agedfilm.everyDraw !== 0; });
  const values = FILM_VALUES.slice(0, 5).map((v, k) => {
    const c = numberControl({ ...v, value: view.s.agedfilm.s[k], testId: `film-${v.key}`,
      onChange: (x) => view.change((s) => { s.agedfilm.s[k] = x; }), onError: (m) => view.error(m) });
    view.bindings.push(() => c.set(view.s.agedfilm.s[k]));
    return c.row;
  });
  const dust = selectControl({ label: 'Dust sprite', options: [], value: '', testId: 'film-sprite',
    help: FILM_VALUES[5].help, onChange: (v) => view.change((s) => { s.agedfilm.s[5] = Number(v); }) });
  view.structures.push([() => JSON.stringify([view.s.sprites.map((sp) => sp.number), view.s.agedfilm.s[5]]), () => {
    const options = view.s.sprites.map((sp) => [String(sp.number), `sprite ${sp.number}`]);
    if (!view.s.sprites.some((sp) => sp.number === view.s.agedfilm.s[5])) {
      options.push([String(view.s.agedfilm.s[5]), `sprite ${view.s.agedfilm.s[5]} (not on the stage: no dust)`]);
    }
    dust.select.replaceChildren(...options.map(([v, t]) => el('option', { value: v, text: t })));
  }]);
  view.bindings.push(() => { dust.select.value = String(view.s.agedfilm.s[5]); });
  const presets = el('div', { class: 'presets' }, el('span', { text: 'Looks: ' }),
    ...FILM_PRESETS.map((p) => button(p.name, p.note, () =>
      view.app.paste(`agedfilm ${filmLookCommand(p, view.s.agedfilm.s[5])}`), `film-preset-${p.id}`)),
    button('Randomise', 'draw film values from ranges that look good; the dust sprite stays', () =>
      view.change((s) => { s.agedfilm.s = randomFilmValues(s.agedfilm.s[5]); }), 'film-random'));
  return group('agedfilm: old film', on.row, every.row, ...values, dust.row, presets,
    el('div', { class: 'help', text: 'Keep 2 × grain + 2 × flicker at 127 or below: beyond that bright grain turns dark.' }));
}
