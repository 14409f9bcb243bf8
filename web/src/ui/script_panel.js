// The script panel: the command strings with copy buttons, and pasting from a script.
import { el, button, group } from './dom.js';
import { scriptSequence } from '../commands.js';

export function scriptPanel(view) {
  view.scriptList = el('ol', { class: 'script', 'aria-label': 'the script commands', 'data-test': 'script' });
  view.structures.push([() => JSON.stringify(scriptSequence(view.s)), () => buildScript(view)]);
  const pasteBox = el('textarea', { rows: 4, cols: 40, id: 'paste', 'data-test': 'paste',
    placeholder: 'paste command strings from your script, one a line' });
  pasteBox.addEventListener('keydown', (e) => e.stopPropagation());
  view.pasteNotes = el('ul', { class: 'notes', 'aria-live': 'polite', 'data-test': 'paste-notes' });
  const apply = button('Apply pasted', 'the controls follow the pasted commands', async () => {
    const { ok, notes } = await view.app.paste(pasteBox.value);
    view.pasteNotes.replaceChildren(...(notes || []).map((n) => el('li', { text: n })));
    if (ok && !notes.length) view.pasteNotes.append(el('li', { text: 'taken as it stands' }));
  }, 'paste-apply');
  const panel = group('Script', el('div', { class: 'script-columns' },
    el('div', {}, el('p', { class: 'help', text: 'What you see, as the lines a script sends, in order. The answer of g can be stored and sent back later.' }),
      view.scriptList,
      button('Copy all', 'the whole sequence', () => copy(view, scriptSequence(view.s).map((l) => lineText(view, l)).join('\n')), 'copy-all')),
    el('div', {}, el('label', { for: 'paste', text: 'Paste from a script' }), pasteBox, apply, view.pasteNotes)));
  panel.classList.add('script-panel');
  return panel;
}

function lineText(view, line) {
  return line.load ? `load plug-in ${line.text}` : `${line.plugin} ${line.text}`;
}

function buildScript(view) {
  const items = scriptSequence(view.s).map((line, i) => el('li', {},
    el('code', { 'data-test': `script-line-${i}`, text: line.load ? `load ${line.text}` : `${line.plugin}: ${line.text}` }),
    line.load ? null : button('Copy', `copy “${line.text}”`, () => copy(view, line.text), `copy-${i}`)));
  view.scriptList.replaceChildren(...items);
}

async function copy(view, text) {
  try {
    await navigator.clipboard.writeText(text);
    view.message(`copied: ${text.split('\n')[0]}${text.includes('\n') ? ' …' : ''}`);
  } catch {
    view.error('the browser did not allow copying; select the text and copy it by hand');
  }
}
