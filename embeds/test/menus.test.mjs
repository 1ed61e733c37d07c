import { test } from 'node:test';
import assert from 'node:assert/strict';

import { deriveMaps } from '../src/plan.js';
import {
  MENU_WIDTH,
  elementMenus,
  initiallyOpen,
  menuHeight,
  menuItems,
  menuPlacement,
  mergeCommands,
  pickCall,
} from '../src/menus.js';

// The commands message of one device as the program sends it.
const device = (id, name, commands) => ({
  [`#device:${id}`]: {
    [`${id}_gen`]: {
      id: `${id}_gen`,
      name,
      childs: commands.map(([label, groupable], i) => ({
        id: `${id}_gen_${i + 1}`,
        name: label,
        payload: `1|7|${id}|${i}`,
        groupable,
      })),
    },
  },
});

const arm = ['Взять под охрану', true];
const disarm = ['Снять с охраны', true];
const select = ['Выбрать в главном окне', false];

const menuOf = (associations, commands, properties = {}) =>
  elementMenus(associations, deriveMaps(associations), commands, properties);

const shape = (items) =>
  items.map((item) => `${item.group ? 'G' : 'I'}:${item.name}${item.payloads ? `[${item.payloads.join(',')}]` : ''}${item.separator ? '/' : ''}`);

test('commands merge by device', () => {
  const first = mergeCommands({}, { ...device(5, 'A', [arm]), ...device(6, 'B', [arm]) });
  const second = mergeCommands(first, device(5, 'A2', [disarm]));
  assert.equal(second['#device:5']['5_gen'].name, 'A2');
  assert.equal(second['#device:6']['6_gen'].name, 'B');
});

test('menus of elements: own groups, group menus, common items, order and separators', () => {
  const cases = [
    {
      name: 'one device with two groupable commands: its group only',
      associations: { '#device:5': ['e1'] },
      commands: device(5, 'Карта 5', [arm, disarm]),
      element: 'e1',
      expected: ['G:Карта 5'],
    },
    {
      name: 'two devices with the same groupable name: one common item with both payloads first',
      associations: { '#device:5': ['e1'], '#device:6': ['e1'] },
      commands: { ...device(5, 'Карта 5', [select, arm]), ...device(6, 'Карта 6', [arm]) },
      element: 'e1',
      expected: ['I:Взять под охрану[1|7|5|1,1|7|6|0]/', 'G:Карта 5', 'G:Карта 6'],
    },
    {
      name: 'member of a primitive of two devices: common items, the group menu, its own group',
      associations: { '#device:5': ['p1'], '#device:6': ['p1', 'e2'], '#primitive:p1': ['e2', 'e3'] },
      commands: { ...device(5, 'Карта 5', [arm, disarm]), ...device(6, 'Карта 6', [arm]) },
      properties: { p1: { title: 'Этаж 2' } },
      element: 'e2',
      expected: [
        'I:Взять под охрану[1|7|6|0,1|7|5|0]',
        'I:Снять с охраны[1|7|5|1]/',
        'G:Этаж 2/',
        'G:Карта 6',
      ],
    },
    {
      name: 'member of a primitive without devices of its own: the group menu alone',
      associations: { '#device:5': ['p1'], '#primitive:p1': ['e3'] },
      commands: device(5, 'Карта 5', [arm, select]),
      properties: { p1: { title: 'Этаж 2' } },
      element: 'e3',
      expected: ['G:Этаж 2'],
    },
    {
      name: 'a device without commands shows no group',
      associations: { '#device:5': ['e1'], '#device:6': ['e1'] },
      commands: { ...device(5, 'Карта 5', []), ...device(6, 'Карта 6', [select]) },
      element: 'e1',
      expected: ['G:Карта 6'],
    },
    {
      name: 'commands of a device the plan does not bind show nowhere',
      associations: { '#device:5': ['e1'] },
      commands: device(9, 'Карта 9', [arm]),
      element: 'e1',
      expected: [],
    },
  ];
  for (const c of cases) {
    const menus = menuOf(c.associations, c.commands, c.properties);
    const own = menus.get(c.element) || { own: [], prims: [] };
    assert.deepEqual(shape(menuItems(own.own, own.prims)), c.expected, c.name);
  }
});

test('group menu entries and ids', () => {
  const associations = { '#device:5': ['p1'], '#device:6': ['p1'], '#primitive:p1': ['e2', 'e3'] };
  const commands = { ...device(5, 'A', [select, arm, disarm]), ...device(6, 'B', [disarm]) };
  const menus = menuOf(associations, commands, { p1: { title: 'Зал' } });
  const [prim] = menus.get('e2').prims;
  assert.equal(prim.id, 'prim_1');
  assert.equal(menus.get('e3').prims[0].id, 'prim_2');
  assert.equal(prim.name, 'Зал');
  // One entry per name; the counter starts again for each device.
  assert.deepEqual(
    prim.childs.map((c) => [c.id, c.name, c.payloads]),
    [
      ['cmd_1', 'Взять под охрану', ['1|7|5|1']],
      ['cmd_2', 'Снять с охраны', ['1|7|5|2', '1|7|6|0']],
    ],
  );
});

test('one group open from the start; picking sends one or several payloads', () => {
  const items = menuItems([{ id: 'g', name: 'A', childs: [{ id: 'c', name: 'x', payload: 'p', groupable: true }] }], []);
  assert.equal(initiallyOpen(items), 'g');
  const two = menuItems(
    [{ id: 'g', name: 'A', childs: [{ name: 'x', payload: 'p', groupable: true }] }],
    [{ id: 'prim_1', name: 'P', childs: [{ name: 'x', payloads: ['q', 'p'], groupable: true }] }],
  );
  assert.equal(initiallyOpen(two), null);
  assert.deepEqual(pickCall(two[0]), ['sendCommandList', ['p', 'q']]);
  assert.deepEqual(pickCall({ name: 'x', payload: '1|2|3|4' }), ['sendCommand', '1|2|3|4']);
  assert.equal(pickCall({ name: 'x' }), null);
});

test('menu placement at the window\u2019s edges', () => {
  const view = { width: 800, height: 600 };
  const cases = [
    ['room right and below', { x: 100, y: 100 }, 105, { left: 100, top: 90 }],
    ['right edge: left of the pointer', { x: 700, y: 100 }, 105, { left: 700 - MENU_WIDTH, top: 90 }],
    ['bottom edge: above the pointer', { x: 100, y: 550 }, 105, { left: 100, top: 445 }],
    ['both edges', { x: 750, y: 590 }, 300, { left: 550, top: 290 }],
  ];
  for (const [name, pointer, height, expected] of cases) assert.deepEqual(menuPlacement(pointer, view, height), expected, name);
  assert.equal(menuHeight(3), 105);
  assert.equal(menuHeight(20), 300);
});
