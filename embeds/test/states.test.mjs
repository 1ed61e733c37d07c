import { test } from 'node:test';
import assert from 'node:assert/strict';

import {
  DEFAULT_COLORS,
  applyDeviceSignal,
  colorKeyOf,
  colorText,
  colourTarget,
  elementsOfKey,
  initialStates,
} from '../src/states.js';

test('colour key of the devices\u2019 states', () => {
  const cases = [
    [{ '#device:5': 'fArmed', '#device:6': 'fDisarmed' }, 'isstPartarm'],
    [{ '#device:5': 'fArmed', '#device:6': 'fAlarmed' }, 'isstAlarm'],
    [{ '#device:5': 'fAlwaysArmed', '#device:6': 'fAlwaysArmed' }, 'isstArm'],
    [{ '#device:5': 'fUndefined', '#device:6': 'fArmed' }, 'isstInvalid'],
    [{ '#device:5': 'fFaulted', '#device:6': 'fTroubled' }, 'isstTrouble'],
    [{ '#device:5': 'fFaulted', '#device:6': 'fArmed' }, 'isstFault'],
    [{ '#device:5': 'fArmed', '#device:6': 'fArmed' }, 'isstArm'],
    [{ '#device:5': 'fDisarmed', '#device:6': 'fAlwaysArmed' }, 'isstDisarm'],
    [{}, 'isstInvalid'],
  ];
  for (const [states, key] of cases) assert.equal(colorKeyOf(['#device:5', '#device:6'], states), key, JSON.stringify(states));
});

test('colour text takes the element\u2019s opacity', () => {
  const table = { ...DEFAULT_COLORS, isstAlarm: 'rgb(10, 20, 30, 0.5)' };
  assert.equal(colorText(table, 'isstArm', 0.25), 'rgb(0, 128, 0, 0.75)');
  assert.equal(colorText(table, 'isstArm', undefined), 'rgb(0, 128, 0, 1)');
  assert.equal(colorText(table, 'isstAlarm', 0), 'rgb(10, 20, 30, 1)');
  assert.equal(colorText(table, 'isstDisarm', 1 / 3), 'rgb(0, 0, 254, 0.67)');
  assert.equal(colorText(table, 'missing', 0), 'rgb(0, 0, 0, 1)');
});

test('states reach elements through primitives, and cycles end', () => {
  const associations = {
    '#device:1': ['p1', 'e0'],
    '#primitive:p1': ['p2', 'e1'],
    '#primitive:p2': ['p1', 'e2'],
    '#device:2': ['e3'],
  };
  assert.deepEqual(elementsOfKey(associations, '#device:1'), ['p1', 'p2', 'e2', 'e1', 'e0']);
  const states = initialStates(associations);
  assert.deepEqual(states, { '#device:1': 'fUndefined', '#device:2': 'fUndefined' });
  const result = applyDeviceSignal(states, associations, {
    '#device:1': { state: 'fArmed' },
    '#device:2': { state: 'fBogus' },
    '#device:9': { state: 'fAlarmed' },
  });
  assert.equal(result.states['#device:1'], 'fArmed');
  assert.equal(result.states['#device:2'], 'fUndefined');
  assert.equal(result.states['#device:9'], 'fAlarmed');
  assert.deepEqual(result.elements, ['p1', 'p2', 'e2', 'e1', 'e0', 'e3']);
  assert.deepEqual(applyDeviceSignal({}, {}, { '#device:1': { state: 'fArmed' } }), { states: {}, elements: [] });
  assert.deepEqual(initialStates(undefined), {});
});

test('where the colour goes', () => {
  assert.equal(colourTarget({ className: 'Rect', data: { type_fill_use: 1, type_fill: 'hatch' } }), 'hatch');
  assert.equal(colourTarget({ className: 'EllipseDoor', data: { type_fill_use: 1 } }), 'door');
  assert.equal(colourTarget({ className: 'Rect', data: { type_fill_use: 1, type_fill: 'color' } }), 'fill');
  assert.equal(colourTarget({ className: 'Rect', data: { type_fill_use: 0 } }), null);
  assert.equal(colourTarget({ className: 'Rect', data: {} }), null);
});
