// The drawing of the plan on show: the canvas with its main layer, one
// component per element kind, hatch and symbol pictures, the tooltip.
//
// The stage is draggable and its main layer is "main_layer"; the 15 kinds of
// plan.js are drawn with the fill rule's hatch PNGs, symbol pictures above
// rectangles and circles, doors, text boxes and pictures through the images
// map, each element inside an error boundary of its own. A hatched element
// listens to its own hatch colour in the model and makes its picture again.
// Hatch and symbol pictures are loaded together and set in one change
// (pictures.js), so the layer draws once for them.
// The tooltip and the command menu are drawn in "portals"; the menu opens on a
// right click on an element in view mode 0 and closes on a click elsewhere,
// Escape, the wheel, a drag or a right click away.
import React, {
  Component,
  createContext,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
} from 'react';
import { createPortal } from 'react-dom';
import pick from 'lodash/pick.js';
import { Ellipse, Group, Image as KImage, Layer, Line, Rect, Shape, Stage, Text, Wedge, Circle } from 'react-konva';

import {
  TOOLTIP_SHIFT,
  afterNextDraw,
  backgroundColor,
  doorParts,
  drawOffset,
  drawnElements,
  fitTransform,
  hasFittableElements,
  hasSymbol,
  hatchColor,
  hatchCovers,
  hatchFill,
  hatchLines,
  hatchPixels,
  hatchWindow,
  HATCH_MARGIN,
  outlineBox,
  pictureBox,
  reactsToMouse,
  toContent,
  wheelStep,
  zoomAnchor,
  zoomScale,
} from './plan.js';
import { MENU_ITEM_HEIGHT, MENU_MAX_HEIGHT, MENU_WIDTH } from './menus.js';
import { colourTarget } from './states.js';
import { loadImage, pictureStore } from './pictures.js';
import { symbolUrl } from './symbols.js';

const MITERED = { lineJoin: 'miter', miterLimit: 1.5 };
const FIXED = { draggable: false, strokeScaleEnabled: true };
const radians = (degrees) => (degrees * Math.PI) / 180;

// The page model, for the elements that listen to their own state colour.
const ModelContext = createContext(null);
// The view on show, for the hatch pictures clipped to it: {matrix, width,
// height} (see hatchWindow), null before the first fit; told again after a
// fit, a zoom and a pan.
const ViewContext = createContext(null);
// The plan's hatch and symbol pictures (see pictures.js).
const PictureContext = createContext(null);

function viewStore() {
  let view = null;
  const listeners = new Set();
  return {
    get: () => view,
    set: (next) => {
      view = next;
      listeners.forEach((listener) => listener());
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

const noView = { get: () => null, subscribe: () => () => {} };

// The part of an element's hatch picture to make: kept while it still
// serves the view on show, made anew (with its margin) when it does not.
function useHatchWindow(element, hatched) {
  const store = useContext(ViewContext) || noView;
  const view = useSyncExternalStore(store.subscribe, store.get);
  const [made, setMade] = useState(null);
  useEffect(() => {
    if (!hatched) {
      setMade(null);
      return;
    }
    setMade((current) => {
      if (hatchCovers(current, hatchWindow(element, view, 0))) return current;
      return hatchWindow(element, view, HATCH_MARGIN);
    });
  }, [element, hatched, view]);
  return made;
}

// The state colour of an element's hatch, or undefined while it has none.
function useHatchColour(id) {
  const model = useContext(ModelContext);
  const key = String(id);
  const subscribe = useCallback(
    (listener) => {
      if (!model) return () => {};
      model.hatchListeners.set(key, listener);
      return () => {
        if (model.hatchListeners.get(key) === listener) model.hatchListeners.delete(key);
      };
    },
    [model, key],
  );
  return useSyncExternalStore(subscribe, () => (model ? model.hatchColours.get(key) : undefined));
}

// The hatch or symbol picture of `url` from the plan's picture store; null
// until it is published with the plan's other pictures, or when it fails.
function usePlanPicture(url, onError) {
  const pictures = useContext(PictureContext);
  useEffect(() => (url ? pictures.use(url, onError) : undefined), [pictures, url]);
  return useSyncExternalStore(pictures.subscribe, () => pictures.get(url));
}

// Loads `url` as a picture; null until loaded or when it fails.
function usePicture(url, onError) {
  const [picture, setPicture] = useState(null);
  useEffect(() => {
    setPicture(null);
    if (!url) return undefined;
    let live = true;
    const image = new window.Image();
    image.onload = () => live && setPicture(image);
    image.onerror = () => live && onError && onError();
    image.src = url;
    return () => {
      live = false;
    };
  }, [url]);
  return picture;
}

// A hatch picture as PNG: the part `part` of the picture w by h, at
// `part.ratio` pixels per plan pixel, 1-plan-pixel butt lines in `color`.
function hatchUrl(pattern, w, h, part, color) {
  const canvas = document.createElement('canvas');
  const pixels = hatchPixels(part);
  canvas.width = pixels.width;
  canvas.height = pixels.height;
  const context = canvas.getContext('2d');
  context.scale(part.ratio, part.ratio);
  context.strokeStyle = color;
  context.lineWidth = 1;
  context.lineCap = 'butt';
  context.lineJoin = 'miter';
  context.beginPath();
  for (const [x1, y1, x2, y2] of hatchLines(pattern, w, h, part)) {
    context.moveTo(x1, y1);
    context.lineTo(x2, y2);
  }
  context.stroke();
  return canvas.toDataURL('image/png');
}

// The fill attributes of an element under the fill rule; `color` is the
// fill of "color" (a text's box: fill_text).
function useFill(element, fillColor) {
  const data = element.data;
  const box = pictureBox(element);
  const hatched = data.type_fill === 'hatch' && box.width > 0 && box.height > 0;
  // Made after the plan is drawn (until then the fill rule gives the
  // attribute fill), and again only when its size, pattern or colour
  // change, or, for a box too large to make whole, the part on show.
  const [url, setUrl] = useState(null);
  const stateColour = useHatchColour(element.attrs.id);
  const color = stateColour || hatchColor(element);
  const part = useHatchWindow(element, hatched);
  useEffect(() => {
    setUrl(hatched && part ? hatchUrl(data.type_hatch, box.width, box.height, part, color) : null);
  }, [hatched, data.type_hatch, box.width, box.height, part, color]);
  const picture = usePlanPicture(url);
  if (data.type_fill === 'none') return { fill: undefined, fillEnabled: false };
  if (!hatched || !picture || !part) return { fill: fillColor, fillEnabled: true };
  return {
    fillEnabled: true,
    fillPriority: 'pattern',
    fillPatternImage: picture,
    fillPatternRepeat: 'no-repeat',
    ...hatchFill(box, part),
  };
}

// The symbol above a rectangle-like element or a circle.
function SymbolCover({ element, shape }) {
  const a = element.attrs;
  const box = pictureBox(element);
  const circle = element.className === 'Circle';
  const url = useMemo(
    () => (box.width > 0 && box.height > 0 ? symbolUrl(element.data.type_symbol, box.width, box.height) : null),
    [element.data.type_symbol, box.width, box.height],
  );
  const picture = usePlanPicture(url, () =>
    console.error(circle ? 'Ошибка: не удалось загрузить SVG изображение' : 'Ошибка: не удалось загрузить SVG-изображение'),
  );
  if (!picture) return null;
  const Kind = circle ? Circle : Rect;
  return (
    <Kind
      {...shape}
      id={`rect_${a.id}`}
      name="helper"
      stroke={undefined}
      strokeEnabled={false}
      listening={false}
      fillPriority="pattern"
      fillPatternImage={picture}
      fillPatternRepeat="no-repeat"
      fillPatternOffset={{ x: box.offsetX, y: box.offsetY }}
      fillPatternScale={{ x: box.scaleX, y: box.scaleY }}
    />
  );
}

function ellipseRadii(a) {
  if (a.radius && typeof a.radius === 'object') return { x: a.radius.x || 0, y: a.radius.y || 0 };
  return { x: a.radiusX !== undefined ? a.radiusX : a.radius || 0, y: a.radiusY !== undefined ? a.radiusY : a.radius || 0 };
}

// An ellipse segment or arc from startAngle over angle, in the element's own coordinates.
function ellipseScene(element, closed) {
  const r = ellipseRadii(element.attrs);
  const angle = element.attrs.angle || 0;
  const start = radians(element.data.startAngle || 0);
  const whole = angle === 0 || angle >= 360;
  return (context, shape) => {
    context.beginPath();
    if (whole) context.ellipse(0, 0, Math.abs(r.x), Math.abs(r.y), 0, 0, 2 * Math.PI, false);
    else context.ellipse(0, 0, Math.abs(r.x), Math.abs(r.y), 0, start, start + radians(angle), false);
    if (closed || whole) context.closePath();
    context.fillStrokeShape(shape);
  };
}

function Door({ element, shape, handlers }) {
  const parts = doorParts(element);
  const { sector } = parts;
  const scene = (context, node) => {
    context.beginPath();
    context.moveTo(0, 0);
    context.arc(0, 0, Math.abs(sector.radius), radians(sector.startAngle), radians(sector.endAngle), sector.counterClockwise);
    context.closePath();
    context.fillStrokeShape(node);
  };
  return (
    <>
      <Shape {...shape} {...MITERED} sceneFunc={scene} {...handlers} />
      <Group id={parts.group.id} listening={false}>
        <Line {...FIXED} {...MITERED} {...parts.startLine} />
        <Line {...FIXED} {...MITERED} {...parts.endLine} />
      </Group>
      <Line {...FIXED} {...MITERED} {...parts.doorLine} {...handlers} />
    </>
  );
}

function TextElement({ element, shape, handlers, listening }) {
  const a = element.attrs;
  const d = element.data;
  const fill = useFill(element, d.fill_text);
  const off = drawOffset(element);
  return (
    <>
      <Rect
        id={`rect_${a.id}`}
        name="helper"
        {...pick(a, ['x', 'y', 'width', 'height', 'rotation', 'scaleX', 'scaleY'])}
        offsetX={off.x}
        offsetY={off.y}
        stroke={d.stroke_text}
        strokeWidth={d.stroke_text_width}
        dash={d.dash_text}
        listening={false}
        {...FIXED}
        {...fill}
      />
      <Text {...shape} align="center" verticalAlign="middle" listening={listening} {...handlers} />
    </>
  );
}

function ImageElement({ element, shape, images, onClick, onContextMenu }) {
  const key = element.data.image && element.data.image.id;
  const address = images && key !== undefined ? images[key] : undefined;
  const picture = usePicture(address, () => console.error(`Error: Couldn't upload image: ${address}`));
  if (!picture) return null;
  return <KImage {...shape} image={picture} onClick={onClick} onContextMenu={onContextMenu} />;
}

function PlainElement({ element, shape, handlers }) {
  const kind = element.className;
  const fill = useFill(element, element.attrs.fill);
  const symbol = hasSymbol(element);
  const filled = symbol ? { fill: element.attrs.fill } : fill;
  switch (kind) {
    case 'Rect':
    case 'Square':
    case 'Parallelogram':
    case 'Circle': {
      const Kind = kind === 'Circle' ? Circle : Rect;
      const joins = kind === 'Circle' ? {} : MITERED;
      return (
        <>
          <Kind {...shape} {...joins} {...filled} {...handlers} />
          {symbol && <SymbolCover element={element} shape={shape} />}
        </>
      );
    }
    case 'Ellipse':
      return <Ellipse {...shape} {...MITERED} {...fill} {...handlers} />;
    case 'EllipseTruncated':
      return <Shape {...shape} {...MITERED} {...fill} sceneFunc={ellipseScene(element, true)} {...handlers} />;
    case 'EllipseArc':
      return <Shape {...shape} {...MITERED} sceneFunc={ellipseScene(element, false)} {...handlers} />;
    case 'Wedge':
      return <Wedge {...shape} {...MITERED} {...fill} {...handlers} />;
    case 'Triangle':
      return <Line {...shape} {...MITERED} {...fill} closed {...handlers} />;
    case 'Polygon':
      return <Line {...shape} {...MITERED} {...fill} closed scaleX={1} scaleY={1} {...handlers} />;
    case 'Polyline':
      return <Line {...shape} listening={false} />;
    case 'Line':
      return <Line {...shape} {...MITERED} listening={false} />;
    default:
      return null;
  }
}

// One element; a fault in one element's drawing leaves the rest drawn.
class ElementBoundary extends Component {
  constructor(props) {
    super(props);
    this.state = { failed: false };
  }

  static getDerivedStateFromError() {
    return { failed: true };
  }

  render() {
    return this.state.failed ? null : this.props.children;
  }
}

function Element({ element, model, derived, images }) {
  const a = element.attrs;
  const kind = element.className;
  const off = drawOffset(element);
  const shape = { ...a, ...FIXED, offsetX: off.x, offsetY: off.y };
  const listening = reactsToMouse(element, derived);
  const stageOf = (event) => event.target.getStage();
  const pointerOf = (event) => {
    const stage = stageOf(event);
    return (stage && stage.getPointerPosition()) || { x: 0, y: 0 };
  };
  const handlers = listening
    ? {
        onMouseEnter: (event) => {
          const linked = model.enter(a.id, element.data.title, pointerOf(event));
          const stage = stageOf(event);
          if (linked && stage) stage.container().style.cursor = 'pointer';
        },
        onMouseMove: (event) => model.moveOver(pointerOf(event)),
        onMouseLeave: (event) => {
          const stage = stageOf(event);
          if (stage) stage.container().style.cursor = 'default';
          model.leave();
        },
        onClick: (event) => {
          if (event.evt.button === 0) model.click(a.id);
        },
        onContextMenu: (event) => {
          event.evt.preventDefault();
          model.openMenu(a.id, pointerOf(event), { width: window.innerWidth, height: window.innerHeight });
        },
      }
    : {};
  if (kind === 'EllipseDoor') return <Door element={element} shape={shape} handlers={handlers} />;
  if (kind === 'Text') return <TextElement element={element} shape={shape} handlers={handlers} listening={listening} />;
  if (kind === 'Image') {
    return (
      <ImageElement
        element={element}
        shape={shape}
        images={images}
        onClick={() => model.clearSelection()}
        onContextMenu={(event) => {
          event.evt.preventDefault();
          model.closeMenu();
        }}
      />
    );
  }
  return <PlainElement element={element} shape={shape} handlers={handlers} />;
}

// The context menu: common items, group menus and own groups; one group
// open at a time. Picking an item sends its command(s) and closes the menu.
function Menu({ menu, model }) {
  const portals = document.getElementById('portals');
  if (!menu || !menu.visible || !portals) return null;
  const line = (item) => (item.separator ? ' separated' : '');
  return createPortal(
    <div
      className="menu"
      style={{ left: menu.left, top: menu.top, width: MENU_WIDTH, maxHeight: MENU_MAX_HEIGHT }}
      onMouseDown={(event) => event.stopPropagation()}
      onContextMenu={(event) => event.preventDefault()}
    >
      {menu.items.map((item) =>
        item.group ? (
          <div key={item.id} className={`menu-group${line(item)}`} data-id={item.id}>
            <div className="menu-group-name" style={{ height: MENU_ITEM_HEIGHT }} onClick={() => model.toggleGroup(item.id)}>
              <span>{item.name}</span>
              <span className="menu-arrow">{menu.open === item.id ? '\u25B4' : '\u25BE'}</span>
            </div>
            {menu.open === item.id &&
              item.childs.map((child) => (
                <div
                  key={child.id}
                  className="menu-item menu-child"
                  style={{ height: MENU_ITEM_HEIGHT }}
                  data-id={child.id}
                  onClick={() => model.pick(child)}
                >
                  {child.name}
                </div>
              ))}
          </div>
        ) : (
          <div
            key={item.id}
            className={`menu-item${line(item)}`}
            style={{ height: MENU_ITEM_HEIGHT }}
            data-id={item.id}
            onClick={() => model.pick(item)}
          >
            {item.name}
          </div>
        ),
      )}
    </div>,
    portals,
  );
}

function Tooltip({ tooltip }) {
  const portals = document.getElementById('portals');
  if (!tooltip.visible || !portals) return null;
  return createPortal(
    <div className="tooltip" style={{ left: tooltip.x + TOOLTIP_SHIFT.x, top: tooltip.y + TOOLTIP_SHIFT.y }}>
      {tooltip.text}
    </div>,
    portals,
  );
}

// Attributes of the markup's stage and layer, less what the page sets itself.
function ownAttrs(attrs, dropped) {
  const kept = { ...(attrs || {}) };
  dropped.forEach((name) => delete kept[name]);
  return kept;
}

export function App({ model }) {
  const snapshot = useSyncExternalStore(model.subscribe, model.getSnapshot);
  const stageRef = useRef(null);
  const layerRef = useRef(null);
  const pointerSeen = useRef(null);
  const views = useMemo(viewStore, []);
  const pictures = useMemo(() => pictureStore(loadImage), []);
  // The main layer's transform to the frame, for the clipped hatches.
  const showView = () => {
    const main = layerRef.current;
    if (main) views.set({ matrix: main.getAbsoluteTransform().getMatrix().slice(), width: frame.width, height: frame.height });
  };
  const { plan, frame, derived, images, planData, tooltip } = snapshot;
  const elements = useMemo(() => drawnElements(plan), [plan]);
  const layer = plan && Array.isArray(plan.children) ? plan.children[0] : null;

  model.view = {
    zoom: (step, pointer) => {
      const stage = stageRef.current;
      const main = layerRef.current;
      if (!stage || !main) return;
      const s0 = main.scaleX();
      const s1 = zoomScale(s0, step);
      if (s1 === null) return;
      const at = pointer || pointerSeen.current || { x: frame.width / 2, y: frame.height / 2 };
      const content = toContent(at, { x: stage.x(), y: stage.y(), scale: stage.scaleX() });
      main.scale({ x: s1, y: s1 });
      main.position(zoomAnchor(content, main.position(), s0, s1));
      main.batchDraw();
      showView();
    },
    // Sets each element's state colour on its shape and redraws the layer
    // alone; only elements that take state colours change.
    // A hatched element is told its new hatch colour and makes its picture
    // again; a door takes it as the stroke of its door line.
    recolour: (ids, colourOf, setHatchColour) => {
      const main = layerRef.current;
      if (!main) return;
      const byId = new Map(elements.map((element) => [String(element.attrs.id), element]));
      const wanted = new Map();
      for (const id of ids) {
        const element = byId.get(String(id));
        const target = colourTarget(element);
        if (!target) continue;
        const colour = colourOf(id, element.data.fill_opacity);
        if (target === 'hatch') setHatchColour(String(id), colour);
        else wanted.set(target === 'door' ? `${id}-door-line` : String(id), { target, colour });
      }
      if (wanted.size === 0) return;
      let changed = false;
      for (const node of main.find((n) => wanted.has(n.id()))) {
        const { target, colour } = wanted.get(node.id());
        if (target === 'door' && node.stroke) node.stroke(colour);
        else if (target === 'fill' && node.fill) node.fill(colour);
        else continue;
        changed = true;
      }
      if (changed) main.batchDraw();
    },
  };

  // A new fit for every plan and every frame size.
  useLayoutEffect(() => {
    const stage = stageRef.current;
    const main = layerRef.current;
    if (!plan || !stage || !main || !model.backend || !hasFittableElements(plan)) return;
    stage.position({ x: 0, y: 0 });
    stage.scale({ x: 1, y: 1 });
    stage.offset({ x: 0, y: 0 });
    main.position({ x: 0, y: 0 });
    main.scale({ x: 1, y: 1 });
    main.offset({ x: 0, y: 0 });
    const fit = fitTransform(frame, outlineBox(elements));
    if (fit) {
      stage.scale({ x: fit.scale, y: fit.scale });
      stage.position({ x: fit.x, y: fit.y });
    }
    showView();
    if (!fit) return;
    // Reported once the main layer has drawn the fitted plan.
    afterNextDraw(main, () => model.fitted());
    stage.batchDraw();
  }, [plan, frame, elements]);

  useEffect(() => {
    document.body.style.background = backgroundColor(planData);
  }, [planData]);

  // Escape closes the menu; the engine's own context menu never opens.
  useEffect(() => {
    const onKey = (event) => {
      if (event.key === 'Escape') model.closeMenu();
    };
    const onContext = (event) => event.preventDefault();
    window.addEventListener('keydown', onKey);
    window.addEventListener('contextmenu', onContext);
    return () => {
      window.removeEventListener('keydown', onKey);
      window.removeEventListener('contextmenu', onContext);
    };
  }, [model]);

  if (!frame.visible) return null;
  const stageAttrs = ownAttrs(plan && plan.attrs, ['width', 'height', 'visible', 'draggable']);
  return (
    <div
      className="frame"
      onMouseMove={(event) => {
        pointerSeen.current = { x: event.nativeEvent.offsetX, y: event.nativeEvent.offsetY };
      }}
    >
      <Stage
        {...stageAttrs}
        ref={stageRef}
        width={frame.width}
        height={frame.height}
        visible
        draggable
        onDragStart={() => model.closePopups()}
        onDragEnd={showView}
        onMouseDown={(event) => {
          // A click anywhere on the plan closes the menu; a right click on an
          // element opens its own.
          if (event.evt.button === 0) model.closeMenu();
        }}
        onContextMenu={(event) => {
          event.evt.preventDefault();
          if (event.target === stageRef.current) model.closeMenu();
        }}
        onWheel={(event) => {
          event.evt.preventDefault();
          model.closePopups();
          const stage = stageRef.current;
          model.view.zoom(wheelStep(event.evt.deltaY), stage && stage.getPointerPosition());
        }}
      >
        <Layer {...ownAttrs(layer && layer.attrs, ['draggable'])} ref={layerRef} name="main_layer" draggable={false}>
          <ModelContext.Provider value={model}>
            <ViewContext.Provider value={views}>
              <PictureContext.Provider value={pictures}>
                {elements.map((element) => (
                  <ElementBoundary key={String(element.attrs.id)}>
                    <Element element={element} model={model} derived={derived} images={images} />
                  </ElementBoundary>
                ))}
              </PictureContext.Provider>
            </ViewContext.Provider>
          </ModelContext.Provider>
        </Layer>
      </Stage>
      <Tooltip tooltip={tooltip} />
      <Menu menu={snapshot.menu} model={model} />
    </div>
  );
}
