// Small helpers that build labelled, accessible controls.
import { isInt32 } from '../settings.js';

let serial = 0;
const nextId = (stem) => `${stem}-${++serial}`;

// A slider dragged is one gesture: its changes carry the gesture's token, so that the whole
// drag is one undo step. Null when no drag is under way.
let gestureToken = null;
export const openGesture = () => gestureToken;
export const startGesture = () => { gestureToken = `gesture-${++serial}`; return gestureToken; };
export const endGesture = () => { gestureToken = null; };

export function el(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (value === undefined || value === null || value === false) continue;
    if (key === 'class') node.className = value;
    else if (key === 'text') node.textContent = value;
    else if (key.startsWith('on')) node.addEventListener(key.slice(2), value);
    else node.setAttribute(key, value === true ? '' : value);
  }
  for (const child of children.flat()) {
    if (child !== null && child !== undefined) node.append(child);
  }
  return node;
}

// Reads a whole number from a text box: null and a message when it is not one, or when it
// lies past the 32-bit range the plug-ins read.
export function readWholeNumber(text) {
  const t = String(text).trim();
  if (!/^-?\d+$/.test(t)) return { value: null, message: `“${t}” is not a whole number` };
  const value = Number(t);
  if (!isInt32(value)) {
    return { value: null, message: `${t} is past the 32-bit range (−2147483648..2147483647)` };
  }
  return { value, message: '' };
}

// A setting with a slider and a number box that move together. `onChange(value)` fires for
// a good value; a bad entry calls `onError(message)` and the box returns to the last value.
export function numberControl({ label, unit, help, min, max, value, onChange, onError, testId }) {
  const id = nextId('num');
  const slider = el('input', {
    type: 'range', min, max, step: 1, value: Math.min(max, Math.max(min, value)),
    'aria-label': `${label} slider`, title: help, 'data-test': testId && `${testId}-slider`,
  });
  const box = el('input', {
    type: 'text', inputmode: 'numeric', id, value: String(value), size: 8, title: help,
    'aria-describedby': `${id}-help`, 'data-test': testId && `${testId}-box`,
  });
  let current = value;
  // Text typed but not yet taken is left alone when the settings are shown again.
  let typing = false;
  box.addEventListener('input', () => { typing = true; });
  const set = (v) => {
    current = v;
    if (!typing) box.value = String(v);
    slider.value = String(Math.min(max, Math.max(min, v)));
  };
  slider.addEventListener('pointerdown', startGesture);
  for (const end of ['pointerup', 'pointercancel', 'change']) slider.addEventListener(end, endGesture);
  slider.addEventListener('input', () => {
    const v = Number(slider.value);
    set(v);
    onChange(v);
  });
  const commit = () => {
    typing = false;
    const { value: v, message } = readWholeNumber(box.value);
    if (v === null) {
      onError(`${label}: ${message}; kept ${current}`);
      set(current);
      return;
    }
    if (v === current) return;
    set(v);
    onChange(v);
  };
  box.addEventListener('change', commit);
  // Left without a change (typed and put back), the box shows the setting again.
  box.addEventListener('blur', () => {
    if (!typing) return;
    typing = false;
    box.value = String(current);
  });
  box.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') commit();
    e.stopPropagation();  // typing in a box is no shortcut
  });
  const row = el('div', { class: 'control', title: help },
    el('label', { for: id }, label, unit ? el('span', { class: 'unit', text: ` (${unit})` }) : null),
    slider, box,
    el('div', { class: 'help', id: `${id}-help`, text: help }));
  return { row, set, get: () => current };
}

export function selectControl({ label, help, options, value, onChange, testId }) {
  const id = nextId('sel');
  const select = el('select', { id, title: help, 'data-test': testId });
  for (const [v, text] of options) select.append(el('option', { value: v, text }));
  select.value = String(value);
  select.addEventListener('change', () => onChange(select.value));
  const row = el('div', { class: 'control' }, el('label', { for: id, text: label }), select,
    help ? el('div', { class: 'help', text: help }) : null);
  return { row, select };
}

export function checkControl({ label, help, checked, onChange, testId }) {
  const id = nextId('chk');
  const box = el('input', { type: 'checkbox', id, title: help, 'data-test': testId });
  box.checked = checked;
  box.addEventListener('change', () => onChange(box.checked));
  const row = el('div', { class: 'control check' }, box, el('label', { for: id, text: label, title: help }));
  return { row, box };
}

export function button(text, help, onClick, testId) {
  return el('button', { type: 'button', title: help, 'aria-label': help ? `${text}: ${help}` : text,
                        onclick: onClick, 'data-test': testId }, text);
}

export function group(title, ...children) {
  return el('fieldset', { class: 'group' }, el('legend', { text: title }), ...children);
}
