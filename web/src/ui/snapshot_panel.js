// Snapshots to flip between (A/B), and undo / redo.
import { el, button, group } from './dom.js';

export function snapshotPanel(view) {
  const name = el('input', { type: 'text', id: 'snapshot-name', size: 14, 'data-test': 'snapshot-name', placeholder: 'name' });
  const keep = () => { if (view.app.saveSnapshot(name.value)) name.value = ''; };
  name.addEventListener('keydown', (e) => {
    e.stopPropagation();
    if (e.key === 'Enter') keep();
  });
  view.snapshotList = el('ul', { class: 'snapshots', 'data-test': 'snapshots' });
  view.structures.push([() => Object.keys(view.app.snapshots).join('\n'), () => buildSnapshots(view)]);
  view.abPair = [];
  return group('Snapshots (A/B)',
    el('div', { class: 'control' }, el('label', { for: 'snapshot-name', text: 'Keep these settings as' }), name,
      button('Keep', 'a named snapshot (Enter in the name)', keep, 'snapshot-save')),
    view.snapshotList,
    button('Flip A/B', 'between the last two snapshots shown, on the same tick', () => flip(view), 'snapshot-flip'),
    el('div', { class: 'row' },
      button('Undo', 'the last change (Ctrl+Z)', () => view.app.undo(), 'undo'),
      button('Redo', 'the change undone (Ctrl+Shift+Z or Ctrl+Y)', () => view.app.redo(), 'redo')));
}

function buildSnapshots(view) {
  view.snapshotList.replaceChildren(...Object.keys(view.app.snapshots).sort().map((n) => el('li', {},
    el('span', { text: n }),
    button('Show', `show snapshot ${n}`, () => show(view, n), `snapshot-show-${n}`),
    button('Delete', `delete snapshot ${n}`, () => view.app.deleteSnapshot(n)))));
}

function show(view, name) {
  view.abPair = [view.abPair[view.abPair.length - 1], name].filter(Boolean).slice(-2);
  return view.app.showSnapshot(name);
}

function flip(view) {
  if (view.abPair.length < 2) {
    view.error('show two snapshots first; Flip switches between them');
    return;
  }
  show(view, view.abPair[0]);
}
