// The scheme page's pure rules: what a plan message does to the page's state,
// the maps derived from a plan's associations, the history behind "back",
// fitting, zooming, which elements are drawn and in what order, their outline
// points and hatch lines. Nothing here touches the browser, so Node's test
// runner checks it as it is.

export const PLAN_DEBOUNCE_MS = 50;
export const FRAME_DEBOUNCE_MS = 100;
export const FIT_MARGIN = 20;
export const ZOOM_STEP = 1.5;
export const WHEEL_STEP = 0.9;
export const MIN_SCALE = 0.1;
export const MAX_SCALE = 30;
export const HATCH_SPACING = 12;
// The largest side of a hatch picture: a canvas of Chromium 87 holds no
// more, and no plan's element is larger. A larger element's picture is
// hatched to this size, so that its size from the markup drives no more
// lines than this one's.
export const HATCH_MAX_SIDE = 16384;
export const TOOLTIP_SHIFT = { x: 24, y: -48 };

// The kinds the page draws, and which of them answer the mouse. "Text"
// answers only when the element has associations (see reactsToMouse).
export const KINDS = [
  'Rect', 'Square', 'Parallelogram', 'Circle', 'Ellipse', 'EllipseTruncated', 'EllipseArc', 'EllipseDoor',
  'Wedge', 'Triangle', 'Polygon', 'Polyline', 'Line', 'Text', 'Image',
];
const RECT_KINDS = ['Rect', 'Square', 'Parallelogram'];
const ELLIPSE_KINDS = ['Ellipse', 'EllipseTruncated', 'EllipseArc'];
const POINT_KINDS = ['Triangle', 'Polygon', 'Polyline', 'Line'];
const BOX_KINDS = ['Rect', 'Square', 'Parallelogram', 'Text', 'Image'];

// The symbol keys, spelled as the markup spells them.
export const SYMBOL_KEYS = [
  'Square_Ohmic', 'Square_Acoustic', 'Square_MagneticContact1', 'Square_MagneticContact2', 'Square_Piezoelectric',
  'Square_ShockContact', 'Square_Ultrasonic', 'Square_Combined', 'Square_Mixed', 'Square_RadioWave',
  'Square_OptoelectronicInfaredPassiveVolumetric', 'Square_OptoelectronicInfaredPassiveSurface',
  'Square_OptoelectronicInfaredPassiveLinear', 'Square_ElectricContactKnife', 'Square_ExplosiveGas',
  'Square_LightCombined', 'Square_CipherDevice', 'Square_Capacitive', 'Square_Default', 'Rect_Turnstile',
  'Rect_TravelFinite', 'Rect_Barrier', 'Rect_RadioWaveSingle', 'Rect_RadioWaveTwo',
  'Rect_OptoelectronicActiveSingleUnit', 'Rect_OptoelectronicActiveTwoUnit', 'Rect_Speech', 'Rect_VideoCamera',
  'Rect_VideoCameraRotate', 'Rect_VideoCameraGermetic', 'Rect_AirlockVestibule', 'Rect_ReaderWithoutKeyboard',
  'Rect_ReaderWithKeyboard', 'Rect_ReceptionControlDevice', 'Rect_ExpanderNZone', 'Rect_ControlPanelNotProgrammable',
  'Rect_ControlPanelProgrammable', 'Rect_RelayControlModule', 'Circle_Speech', 'Circle_ElectricContactManual',
  'Circle_Light', 'Circle_VideoCameraDomed',
];
// Drawn for the element's own length: the ends stay, the middle grows.
export const STRETCHED_SYMBOLS = ['Rect_Barrier', 'Rect_OptoelectronicActiveTwoUnit', 'Rect_RadioWaveTwo'];

export function symbolKey(key) {
  return SYMBOL_KEYS.includes(key) ? key : 'Square_Ohmic';
}

export function hasSymbol(element) {
  const kind = element.className;
  return (RECT_KINDS.includes(kind) || kind === 'Circle') && !!element.data.type_symbol;
}

// ---- plan message --------------------------------------------------------

const parseBinds = (text) => (typeof text === 'string' && text.length > 0 ? JSON.parse(text) : {});

export function firstLayerChildren(plan) {
  const layer = plan && Array.isArray(plan.children) ? plan.children[0] : null;
  return layer && Array.isArray(layer.children) ? layer.children : [];
}

// The state the page keeps for the plan on show.
export function emptyPlanState() {
  return {
    plan: null,
    planData: null,
    planId: undefined,
    associations: null,
    derived: deriveMaps(null),
    images: null,
    properties: {},
    history: [],
    navigating: false,
    commands: {},
  };
}

// Element properties: a new element takes its data, attributes and class
// name; a known one keeps its own and takes the new attributes and priority.
export function mergeProperties(properties, children) {
  const merged = { ...properties };
  for (const child of children) {
    const attrs = child && child.attrs;
    if (!attrs || attrs.id === undefined) continue;
    const known = merged[attrs.id];
    const priority = child.data ? child.data.priority : undefined;
    merged[attrs.id] = known
      ? { ...known, ...attrs, priority }
      : { ...(child.data || {}), ...attrs, className: child.className };
  }
  return merged;
}

// History after a plan `id` arrived: a plan the page asked for is added
// (unless it is already last), one the program opened starts it afresh.
export function nextHistory(history, navigating, id) {
  if (navigating) {
    return history.length === 0 || history[history.length - 1] !== id ? [...history, id] : history;
  }
  return typeof id === 'number' ? [id] : history;
}

// What a plan message does to the page's state. Markup or associations that
// are not JSON throw, before anything has changed.
export function applyPlanMessage(state, message) {
  const schemeData = message ? message.schemeData : undefined;
  if (typeof schemeData === 'string' && schemeData.length > 2) {
    const plan = JSON.parse(schemeData);
    const associations = parseBinds(message.associations);
    return {
      ...state,
      plan,
      planData: plan && plan.data ? plan.data : null,
      properties: mergeProperties(state.properties, firstLayerChildren(plan)),
      associations,
      derived: deriveMaps(associations),
      images: message.images || null,
      planId: message.id,
      history: nextHistory(state.history, state.navigating, message.id),
      navigating: false,
    };
  }
  if (!state.plan) {
    return { ...state, images: null, associations: null, derived: deriveMaps(null), commands: {}, planId: undefined };
  }
  return state;
}

// Clearing keeps the history, the commands and the selection.
export function clearPlan(state) {
  return {
    ...state,
    plan: null,
    planData: null,
    associations: null,
    derived: deriveMaps(null),
    images: null,
    properties: {},
    planId: undefined,
  };
}

// ---- associations --------------------------------------------------------

// "#device:3" into its kind and numeric id; null when it does not split in
// exactly two or the id is not a finite number.
export function splitKey(key) {
  const parts = String(key).split(':');
  if (parts.length !== 2 || parts[1].trim() === '') return null;
  const id = Number(parts[1]);
  return Number.isFinite(id) ? { kind: parts[0], id } : null;
}

const kindOf = (key) => String(key).split(':')[0];
const isLinkRecord = (entry) => entry && typeof entry === 'object' && entry.primitive && entry.primitive.id !== undefined;
const memberId = (entry) => (isLinkRecord(entry) ? String(entry.primitive.id) : typeof entry === 'object' ? null : String(entry));

function pushUnique(map, id, value) {
  const list = map.get(id) || [];
  if (!list.includes(value)) list.push(value);
  map.set(id, list);
}

// The maps the page derives from the associations: per element the keys
// that list it, its direct device keys, all its devices (through primitives,
// each element visited once) and the plan it links to.
export function deriveMaps(associations) {
  const keysOf = new Map();
  const directDevices = new Map();
  const links = new Map();
  const primitivesOf = new Map(); // element id -> primitive ids whose list holds it
  const entries = associations && typeof associations === 'object' ? Object.entries(associations) : [];
  for (const [key, list] of entries) {
    if (!Array.isArray(list)) continue;
    const kind = kindOf(key);
    for (const entry of list) {
      const id = memberId(entry);
      if (id === null) continue;
      pushUnique(keysOf, id, key);
      if (kind === '#device') pushUnique(directDevices, id, key);
      if (kind === '#primitive') {
        const primitive = key.slice(key.indexOf(':') + 1);
        if (primitive !== id) pushUnique(primitivesOf, id, primitive);
      }
      if (kind === '#scheme' && isLinkRecord(entry) && entry.scheme) links.set(id, entry.scheme);
    }
  }
  const devicesMemo = new Map();
  const devicesOf = (id) => {
    if (devicesMemo.has(id)) return devicesMemo.get(id);
    const found = [];
    const visited = new Set();
    const visit = (element) => {
      if (visited.has(element)) return;
      visited.add(element);
      for (const key of directDevices.get(element) || []) if (!found.includes(key)) found.push(key);
      for (const primitive of primitivesOf.get(element) || []) visit(primitive);
    };
    visit(id);
    devicesMemo.set(id, found);
    return found;
  };
  return { keysOf, directDevices, links, primitivesOf, devicesOf };
}

// What the page reports when the pointer moves onto an element.
export function hoverReport(derived, id, title) {
  const report = { title: title === undefined ? '' : title, devices: [], cameras: [], schemes: [] };
  const lists = { '#device': report.devices, '#camera': report.cameras, '#scheme': report.schemes };
  for (const key of derived.keysOf.get(String(id)) || []) {
    const parts = splitKey(key);
    if (parts && lists[parts.kind]) lists[parts.kind].push(parts.id);
  }
  return report;
}

export function tooltipText(link) {
  return link && link.title ? `Перейти к плану "${link.title}"` : '';
}

// ---- history and back ----------------------------------------------------

// The back button's call after a change of the view mode or the history:
// true or false for schemeBack, or null for none.
export function backButtonCall(mode, history, shown) {
  if (mode === 0) {
    if (!shown && history.length >= 2) return true;
    if (shown && history.length < 2) return false;
    return null;
  }
  return shown ? null : false;
}

// "Назад": drops the last id and names the plan to ask for, if any.
export function goBack(history, planId) {
  const rest = history.slice(0, -1);
  const removed = history[history.length - 1];
  let request = null;
  if (history.length > 0 && removed !== planId) request = removed;
  else if (rest.length > 0 && rest[rest.length - 1] !== removed) request = rest[rest.length - 1];
  return { history: rest, request, navigating: true };
}

// ---- elements ------------------------------------------------------------

// The elements of the first layer that are drawn, lowest priority first.
export function drawnElements(plan) {
  const found = [];
  firstLayerChildren(plan).forEach((child, index) => {
    if (!child || typeof child.className !== 'string' || !child.attrs || typeof child.attrs !== 'object') return;
    if (!child.data || typeof child.data !== 'object' || typeof child.data.priority !== 'number') return;
    if (!Number.isFinite(child.data.priority) || !KINDS.includes(child.className)) return;
    if (child.attrs.id === undefined || child.attrs.id === null || child.attrs.id === '') return;
    found.push({ child, index });
  });
  found.sort((a, b) => a.child.data.priority - b.child.data.priority || a.index - b.index);
  return found.map((f) => f.child);
}

// Whether a plan has anything to fit: an element other than groups.
export function hasFittableElements(plan) {
  return firstLayerChildren(plan).some((child) => child && child.className !== 'Group');
}

export function reactsToMouse(element, derived) {
  if (element.className === 'Polyline' || element.className === 'Line') return false;
  if (element.className === 'Text') return (derived.keysOf.get(String(element.attrs.id)) || []).length > 0;
  return true;
}

const num = (value, fallback = 0) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

// The box of a list of points [x0, y0, x1, y1, ...].
export function pointsBox(points) {
  const list = Array.isArray(points) ? points : [];
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (let i = 0; i + 1 < list.length; i += 2) {
    minX = Math.min(minX, list[i]);
    maxX = Math.max(maxX, list[i]);
    minY = Math.min(minY, list[i + 1]);
    maxY = Math.max(maxY, list[i + 1]);
  }
  if (minX === Infinity) return { x: 0, y: 0, width: 0, height: 0 };
  return { x: minX, y: minY, width: maxX - minX, height: maxY - minY };
}

// The offset with which an element is drawn: rectangles, texts and pictures
// are centred on their position, a triangle on the centre of its points'
// box; the rest keep the markup's offset.
export function drawOffset(element) {
  const a = element.attrs;
  if (BOX_KINDS.includes(element.className)) return { x: num(a.width) / 2, y: num(a.height) / 2 };
  if (element.className === 'Triangle') {
    const box = pointsBox(a.points);
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }
  return { x: num(a.offsetX), y: num(a.offsetY) };
}

function ellipseRadii(attrs) {
  if (attrs.radius && typeof attrs.radius === 'object') return { x: num(attrs.radius.x), y: num(attrs.radius.y) };
  return { x: num(attrs.radiusX, num(attrs.radius)), y: num(attrs.radiusY, num(attrs.radius)) };
}

function ring(rx, ry) {
  const points = [];
  for (let degrees = 0; degrees < 360; degrees += 45) {
    const r = (degrees * Math.PI) / 180;
    points.push([rx * Math.cos(r), ry * Math.sin(r)]);
  }
  return points;
}

// The points of an element's outline in its own coordinates.
export function localOutline(element) {
  const a = element.attrs;
  const kind = element.className;
  if (BOX_KINDS.includes(kind)) {
    const w = num(a.width);
    const h = num(a.height);
    const off = drawOffset(element);
    const ox = Math.abs(off.x) > Math.abs(w) ? 0 : off.x;
    const oy = Math.abs(off.y) > Math.abs(h) ? 0 : off.y;
    const corners = [[-ox, -oy], [w - ox, -oy], [w - ox, h - oy], [-ox, h - oy]];
    if (kind !== 'Parallelogram') return corners;
    const skew = num(a.skewX);
    return corners.map(([x, y]) => [x + skew * y, y]);
  }
  if (kind === 'Wedge') {
    const r = num(a.radius);
    const angle = num(a.angle);
    const steps = Math.max(8, Math.ceil(angle / 10));
    const sweep = a.clockwise ? angle - 360 : angle;
    const points = [[0, 0]];
    for (let i = 0; i <= steps; i += 1) {
      const t = ((sweep * i) / steps) * (Math.PI / 180);
      points.push([r * Math.cos(t), r * Math.sin(t)]);
    }
    return points;
  }
  if (kind === 'Circle' || kind === 'EllipseDoor') return ring(num(a.radius), num(a.radius));
  if (ELLIPSE_KINDS.includes(kind)) {
    const r = ellipseRadii(a);
    return ring(r.x, r.y);
  }
  if (POINT_KINDS.includes(kind)) {
    const off = drawOffset(element);
    const list = Array.isArray(a.points) ? a.points : [];
    const points = [];
    for (let i = 0; i + 1 < list.length; i += 2) points.push([list[i] - off.x, list[i + 1] - off.y]);
    return points;
  }
  const w = num(a.width);
  const h = num(a.height);
  return [[0, 0], [w, 0], [w, h], [0, h]];
}

// An element's outline on the layer: scaled, rotated and moved as drawn.
export function outlinePoints(element) {
  const a = element.attrs;
  const fixedScale = element.className === 'Polygon';
  const sx = fixedScale ? 1 : num(a.scaleX, 1);
  const sy = fixedScale ? 1 : num(a.scaleY, 1);
  const r = (num(a.rotation) * Math.PI) / 180;
  const cos = Math.cos(r);
  const sin = Math.sin(r);
  return localOutline(element).map(([px, py]) => {
    const x = px * sx;
    const y = py * sy;
    return [num(a.x) + x * cos - y * sin, num(a.y) + x * sin + y * cos];
  });
}

export function outlineBox(elements) {
  const flat = [];
  for (const element of elements) for (const [x, y] of outlinePoints(element)) flat.push(x, y);
  return pointsBox(flat);
}

// ---- fit and zoom --------------------------------------------------------

// Calls done once, after the layer's next draw has run (its "draw" event, at
// the end of the drawing): a batchDraw only schedules that draw for the next
// animation frame, so the plan is not on the screen when it returns.
export function afterNextDraw(layer, done) {
  const drawn = () => {
    layer.off('draw', drawn);
    done();
  };
  layer.on('draw', drawn);
}

// The canvas scale and position that show `box` centred in the frame with
// a margin, never enlarged; null when the box is empty.
export function fitTransform(frame, box) {
  if (!box || box.width === 0 || box.height === 0) return null;
  const margin = 2 * FIT_MARGIN;
  const scale = Math.min((frame.width - margin) / box.width, (frame.height - margin) / box.height, 1);
  return {
    scale,
    x: frame.width / 2 - (box.x + box.width / 2) * scale,
    y: frame.height / 2 - (box.y + box.height / 2) * scale,
  };
}

// The layer's next scale for a zoom step, or null when it would leave
// the allowed range. `step` is "in", "out", "real", "wheelForward" or "wheelBack".
export function zoomScale(scale, step) {
  const next = {
    in: scale * ZOOM_STEP,
    out: scale / ZOOM_STEP,
    real: 1,
    wheelForward: scale / WHEEL_STEP,
    wheelBack: scale * WHEEL_STEP,
  }[step];
  if (next === undefined || next < MIN_SCALE || next > MAX_SCALE) return null;
  return next;
}

// A wheel's step: forward (away from the user, a negative delta) zooms in.
export const wheelStep = (deltaY) => (deltaY < 0 ? 'wheelForward' : 'wheelBack');

// The layer's new position that keeps the plan point under `pointer` (in
// the canvas's content coordinates) where it is.
export function zoomAnchor(pointer, position, s0, s1) {
  return { x: pointer.x - ((pointer.x - position.x) * s1) / s0, y: pointer.y - ((pointer.y - position.y) * s1) / s0 };
}

// A point of the frame in the canvas's content coordinates.
export function toContent(point, stage) {
  return { x: (point.x - stage.x) / stage.scale, y: (point.y - stage.y) / stage.scale };
}

// ---- fills, hatches, doors -----------------------------------------------

export function backgroundColor(planData) {
  return planData && planData.type_fill === 'color' && planData.fill ? planData.fill : '#ffffffff';
}

// The box a hatch or symbol picture covers, in the element's coordinates:
// its size (always positive), where it starts and how it is mirrored.
export function pictureBox(element) {
  const a = element.attrs;
  const kind = element.className;
  if (kind === 'Circle' || kind === 'Wedge') {
    const r = Math.abs(num(a.radius));
    return { width: 2 * r, height: 2 * r, x: 0, y: 0, offsetX: r, offsetY: r, scaleX: 1, scaleY: 1 };
  }
  if (ELLIPSE_KINDS.includes(kind)) {
    const r = ellipseRadii(a);
    const rx = Math.abs(r.x);
    const ry = Math.abs(r.y);
    return { width: 2 * rx, height: 2 * ry, x: 0, y: 0, offsetX: rx, offsetY: ry, scaleX: 1, scaleY: 1 };
  }
  if (kind === 'Triangle' || kind === 'Polygon') {
    const box = pointsBox(a.points);
    return { width: box.width, height: box.height, x: box.x, y: box.y, offsetX: 0, offsetY: 0, scaleX: 1, scaleY: 1 };
  }
  const w = num(a.width);
  const h = num(a.height);
  return {
    width: Math.abs(w),
    height: Math.abs(h),
    x: 0,
    y: 0,
    offsetX: 0,
    offsetY: 0,
    scaleX: w < 0 ? -1 : 1,
    scaleY: h < 0 ? -1 : 1,
  };
}

// The lines of a hatch picture w by h: [x1, y1, x2, y2] each. A side beyond
// HATCH_MAX_SIDE (or not a number) is taken at that bound (or 0).
export function hatchLines(pattern, width, height) {
  const side = (value) => (Number.isNaN(Number(value)) ? 0 : Math.min(Math.max(Number(value), 0), HATCH_MAX_SIDE));
  const w = side(width);
  const h = side(height);
  const lines = [];
  const s = HATCH_SPACING;
  const forward = () => {
    for (let x = -h; x < w + h; x += s) lines.push([x, 0, x + h, h]);
  };
  const horizontal = () => {
    for (let y = 0; y < h; y += s) lines.push([0, y, w, y]);
  };
  const vertical = () => {
    for (let x = 0; x < w; x += s) lines.push([x, 0, x, h]);
  };
  switch (pattern === undefined ? 'diagonal' : pattern) {
    case 'diagonal':
      for (let x = -h / 2; x < w + h / 2; x += s) lines.push([x, h, x + h / 2, 0]);
      break;
    case 'cross':
      forward();
      for (let x = 0; x < w + h; x += s) lines.push([x, 0, x - h, h]);
      break;
    case 'horizontal':
      horizontal();
      break;
    case 'vertical':
      vertical();
      break;
    case 'grid':
      horizontal();
      vertical();
      break;
    default:
      forward();
  }
  return lines;
}

// The hatch colour before any state colouring: the element's fill (a text's
// box fill), black when absent.
export function hatchColor(element) {
  const fill = element.className === 'Text' ? element.data.fill_text : element.attrs.fill;
  return fill || 'black';
}

// The three parts of a door: the clickable door line, the sector and the
// two edge lines, as plain shape attributes relative to the layer.
export function doorParts(element) {
  const a = element.attrs;
  const id = a.id === undefined || a.id === null || a.id === '' ? 'none' : a.id;
  const x = num(a.x);
  const y = num(a.y);
  const r = num(a.radius);
  const angle = num(a.angle);
  const start = num(element.data.startAngle);
  const rotation = num(a.rotation);
  const strokeWidth = num(a.strokeWidth, 0.67);
  const towards = (degrees) => {
    const t = (degrees * Math.PI) / 180;
    return [x, y, x + 2 * r * Math.cos(t), y + 2 * r * Math.sin(t)];
  };
  const counter = angle >= 180;
  return {
    doorLine: {
      id: `${id}-door-line`,
      points: towards(start + rotation),
      stroke: 'rgba(0, 0, 0, 0)',
      strokeWidth: num(a.strokeWidth, 0.67) + 20,
      hitStrokeWidth: 10,
    },
    sector: {
      radius: r,
      startAngle: start,
      endAngle: start + angle,
      counterClockwise: counter,
    },
    group: { id: `${id}-group` },
    startLine: {
      id: `${id}-start-line`,
      points: towards(start + rotation),
      stroke: a.stroke || 'black',
      strokeWidth,
      hitStrokeWidth: strokeWidth < 2 ? 4 * strokeWidth : undefined,
    },
    endLine: {
      id: `${id}-end-line`,
      points: towards(start + angle + rotation),
      stroke: a.stroke || 'black',
      strokeWidth: 1.5 * strokeWidth + 1.5,
    },
  };
}
