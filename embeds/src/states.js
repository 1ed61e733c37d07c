// The rules of device states on a plan: which elements a state reaches, which
// colour key the states of an element's devices pick, the colour text with
// the element's own opacity, and where on the element the colour goes. Pure
// functions; the page keeps the states and the colour table.

export const STATE_KEYS = ['fUndefined', 'fFaulted', 'fArmed', 'fDisarmed', 'fAlwaysArmed', 'fTroubled', 'fAlarmed'];

export const DEFAULT_COLORS = {
  isstInvalid: 'rgb(126, 130, 0)',
  isstFault: 'rgb(255, 165, 0)',
  isstArm: 'rgb(0, 128, 0)',
  isstDisarm: 'rgb(0, 0, 254)',
  isstPartarm: 'rgb(124, 2, 0)',
  isstTrouble: 'rgb(251, 0, 0)',
  isstAlarm: 'rgb(251, 0, 0)',
};

const isDeviceKey = (key) => String(key).includes('#device');
const memberOf = (entry) =>
  entry && typeof entry === 'object' ? (entry.primitive && entry.primitive.id !== undefined ? String(entry.primitive.id) : null) : String(entry);

// The states a new associations map starts with: every device key of the
// plan undefined; none without associations.
export function initialStates(associations) {
  const states = {};
  if (!associations || typeof associations !== 'object') return states;
  for (const key of Object.keys(associations)) if (isDeviceKey(key)) states[key] = 'fUndefined';
  return states;
}

// The elements a device key reaches: those its list names and, for each of
// them that is a primitive, its members, followed on; each element once, so
// that primitives holding each other end.
export function elementsOfKey(associations, key) {
  const found = [];
  const seen = new Set();
  const visit = (list) => {
    if (!Array.isArray(list)) return;
    for (const entry of list) {
      const id = memberOf(entry);
      if (id === null || seen.has(id)) continue;
      seen.add(id);
      found.push(id);
      visit(associations[`#primitive:${id}`]);
    }
  };
  if (associations && typeof associations === 'object') visit(associations[key]);
  return found;
}

// A state message: the states it stores (unknown state keys are not stored)
// and the elements to colour again, each once. Nothing without associations.
export function applyDeviceSignal(states, associations, message) {
  if (!associations || typeof associations !== 'object' || Object.keys(associations).length === 0)
    return { states, elements: [] };
  const next = { ...states };
  const elements = [];
  for (const [key, value] of Object.entries(message || {})) {
    if (!isDeviceKey(key) || !value || value.state === undefined) continue;
    if (STATE_KEYS.includes(value.state)) next[key] = value.state;
    if (!Array.isArray(associations[key])) continue;
    for (const id of elementsOfKey(associations, key)) if (!elements.includes(id)) elements.push(id);
  }
  return { states: next, elements };
}

// The colour key of an element whose devices are `deviceKeys`.
export function colorKeyOf(deviceKeys, states) {
  const count = {};
  let counted = 0;
  for (const key of deviceKeys) {
    const state = states[key];
    if (state === undefined) continue;
    count[state] = (count[state] || 0) + 1;
    counted += 1;
  }
  if (counted === 0) return 'isstInvalid';
  if (count.fAlarmed) return 'isstAlarm';
  if (count.fTroubled) return 'isstTrouble';
  if (count.fFaulted) return 'isstFault';
  if (count.fUndefined) return 'isstInvalid';
  if (!count.fArmed && !count.fDisarmed) return count.fAlwaysArmed ? 'isstArm' : 'isstDisarm';
  if (count.fArmed) return count.fDisarmed ? 'isstPartarm' : 'isstArm';
  return 'isstDisarm';
}

// Red, green and blue of "#rrggbb", "#rgb" or "rgb(a)(r, g, b[, a])"; black otherwise.
export function rgbOf(color) {
  const text = String(color || '').trim();
  let m = /^#([0-9a-f]{6})$/i.exec(text);
  if (m) return [0, 2, 4].map((i) => parseInt(m[1].slice(i, i + 2), 16));
  m = /^#([0-9a-f]{3})$/i.exec(text);
  if (m) return [0, 1, 2].map((i) => parseInt(m[1][i] + m[1][i], 16));
  m = /^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)/i.exec(text);
  if (m) return [m[1], m[2], m[3]].map((v) => Math.round(Number(v)));
  return [0, 0, 0];
}

// The colour text of a key for an element: the table's red, green and blue,
// the alpha |1 - fill_opacity| with at most two decimals.
export function colorText(table, colorKey, fillOpacity) {
  const [r, g, b] = rgbOf(table[colorKey]);
  const opacity = Number(fillOpacity) || 0;
  const alpha = Math.round(Math.abs(1 - opacity) * 100) / 100;
  return `rgb(${r}, ${g}, ${b}, ${alpha})`;
}

// Where an element takes its state colour: a hatched element as its hatch
// colour, a door as its door line, any other as the fill of its shape; null
// for elements that do not take state colours.
export function colourTarget(element) {
  const data = (element && element.data) || {};
  if (Number(data.type_fill_use) !== 1) return null;
  if (data.type_fill === 'hatch') return 'hatch';
  if (element.className === 'EllipseDoor') return 'door';
  return 'fill';
}
