// The drawings of the state symbols: one SVG file per key (our own black line
// drawings in a 100 by 100 design box), made into a picture of the element's
// size. Three of them are laid out for the element's own length. The 42
// drawings of src/symbols/*.svg are inlined into the bundle as text.
import Circle_ElectricContactManual from './symbols/Circle_ElectricContactManual.svg';
import Circle_Light from './symbols/Circle_Light.svg';
import Circle_Speech from './symbols/Circle_Speech.svg';
import Circle_VideoCameraDomed from './symbols/Circle_VideoCameraDomed.svg';
import Rect_AirlockVestibule from './symbols/Rect_AirlockVestibule.svg';
import Rect_Barrier from './symbols/Rect_Barrier.svg';
import Rect_ControlPanelNotProgrammable from './symbols/Rect_ControlPanelNotProgrammable.svg';
import Rect_ControlPanelProgrammable from './symbols/Rect_ControlPanelProgrammable.svg';
import Rect_ExpanderNZone from './symbols/Rect_ExpanderNZone.svg';
import Rect_OptoelectronicActiveSingleUnit from './symbols/Rect_OptoelectronicActiveSingleUnit.svg';
import Rect_OptoelectronicActiveTwoUnit from './symbols/Rect_OptoelectronicActiveTwoUnit.svg';
import Rect_RadioWaveSingle from './symbols/Rect_RadioWaveSingle.svg';
import Rect_RadioWaveTwo from './symbols/Rect_RadioWaveTwo.svg';
import Rect_ReaderWithKeyboard from './symbols/Rect_ReaderWithKeyboard.svg';
import Rect_ReaderWithoutKeyboard from './symbols/Rect_ReaderWithoutKeyboard.svg';
import Rect_ReceptionControlDevice from './symbols/Rect_ReceptionControlDevice.svg';
import Rect_RelayControlModule from './symbols/Rect_RelayControlModule.svg';
import Rect_Speech from './symbols/Rect_Speech.svg';
import Rect_TravelFinite from './symbols/Rect_TravelFinite.svg';
import Rect_Turnstile from './symbols/Rect_Turnstile.svg';
import Rect_VideoCamera from './symbols/Rect_VideoCamera.svg';
import Rect_VideoCameraGermetic from './symbols/Rect_VideoCameraGermetic.svg';
import Rect_VideoCameraRotate from './symbols/Rect_VideoCameraRotate.svg';
import Square_Acoustic from './symbols/Square_Acoustic.svg';
import Square_Capacitive from './symbols/Square_Capacitive.svg';
import Square_CipherDevice from './symbols/Square_CipherDevice.svg';
import Square_Combined from './symbols/Square_Combined.svg';
import Square_Default from './symbols/Square_Default.svg';
import Square_ElectricContactKnife from './symbols/Square_ElectricContactKnife.svg';
import Square_ExplosiveGas from './symbols/Square_ExplosiveGas.svg';
import Square_LightCombined from './symbols/Square_LightCombined.svg';
import Square_MagneticContact1 from './symbols/Square_MagneticContact1.svg';
import Square_MagneticContact2 from './symbols/Square_MagneticContact2.svg';
import Square_Mixed from './symbols/Square_Mixed.svg';
import Square_Ohmic from './symbols/Square_Ohmic.svg';
import Square_OptoelectronicInfaredPassiveLinear from './symbols/Square_OptoelectronicInfaredPassiveLinear.svg';
import Square_OptoelectronicInfaredPassiveSurface from './symbols/Square_OptoelectronicInfaredPassiveSurface.svg';
import Square_OptoelectronicInfaredPassiveVolumetric from './symbols/Square_OptoelectronicInfaredPassiveVolumetric.svg';
import Square_Piezoelectric from './symbols/Square_Piezoelectric.svg';
import Square_RadioWave from './symbols/Square_RadioWave.svg';
import Square_ShockContact from './symbols/Square_ShockContact.svg';
import Square_Ultrasonic from './symbols/Square_Ultrasonic.svg';

import { STRETCHED_SYMBOLS, symbolKey } from './plan.js';

const drawings = {
  Circle_ElectricContactManual,
  Circle_Light,
  Circle_Speech,
  Circle_VideoCameraDomed,
  Rect_AirlockVestibule,
  Rect_Barrier,
  Rect_ControlPanelNotProgrammable,
  Rect_ControlPanelProgrammable,
  Rect_ExpanderNZone,
  Rect_OptoelectronicActiveSingleUnit,
  Rect_OptoelectronicActiveTwoUnit,
  Rect_RadioWaveSingle,
  Rect_RadioWaveTwo,
  Rect_ReaderWithKeyboard,
  Rect_ReaderWithoutKeyboard,
  Rect_ReceptionControlDevice,
  Rect_RelayControlModule,
  Rect_Speech,
  Rect_TravelFinite,
  Rect_Turnstile,
  Rect_VideoCamera,
  Rect_VideoCameraGermetic,
  Rect_VideoCameraRotate,
  Square_Acoustic,
  Square_Capacitive,
  Square_CipherDevice,
  Square_Combined,
  Square_Default,
  Square_ElectricContactKnife,
  Square_ExplosiveGas,
  Square_LightCombined,
  Square_MagneticContact1,
  Square_MagneticContact2,
  Square_Mixed,
  Square_Ohmic,
  Square_OptoelectronicInfaredPassiveLinear,
  Square_OptoelectronicInfaredPassiveSurface,
  Square_OptoelectronicInfaredPassiveVolumetric,
  Square_Piezoelectric,
  Square_RadioWave,
  Square_ShockContact,
  Square_Ultrasonic,
};

// The inside of a drawing: what lies between its outer svg tags.
const inner = (text) => text.replace(/^[\s\S]*?<svg[^>]*>/, '').replace(/<\/svg>\s*$/, '');

const STROKE = 'stroke="#000" fill="none" stroke-linecap="round" stroke-linejoin="round"';

// The middle part of a stretched symbol, from x0 to x1 at height h.
function middle(key, x0, x1, h) {
  const y = h / 2;
  const width = Math.max(1, h / 30);
  if (key === 'Rect_Barrier') {
    return `<path ${STROKE} stroke-width="${width}" d="M${x0} ${y - h / 8} H${x1} M${x0} ${y + h / 8} H${x1}"/>`;
  }
  if (key === 'Rect_OptoelectronicActiveTwoUnit') {
    return `<path ${STROKE} stroke-width="${width}" stroke-dasharray="${h / 8} ${h / 12}" d="M${x0} ${y} H${x1}"/>`;
  }
  // Rect_RadioWaveTwo: a wave along the length.
  const step = h / 4;
  let d = `M${x0} ${y}`;
  for (let x = x0, up = true; x < x1; x += step, up = !up) {
    const end = Math.min(x + step, x1);
    d += ` Q${(x + end) / 2} ${up ? y - h / 6 : y + h / 6} ${end} ${y}`;
  }
  return `<path ${STROKE} stroke-width="${width}" d="${d}"/>`;
}

const svg = (w, h, body) =>
  `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">${body}</svg>`;

// The SVG text of symbol `key` for a box of w by h.
export function symbolSvg(key, w, h) {
  const name = symbolKey(key);
  const drawing = inner(drawings[name]);
  if (STRETCHED_SYMBOLS.includes(name) && w > h) {
    const unit = Math.min(h, w / 3);
    const top = (h - unit) / 2;
    const place = (x) => `<g transform="translate(${x} ${top}) scale(${unit / 100})">${drawing}</g>`;
    return svg(w, h, place(0) + middle(name, unit, w - unit, h) + place(w - unit));
  }
  const side = Math.min(w, h);
  const place = `translate(${(w - side) / 2} ${(h - side) / 2}) scale(${side / 100})`;
  return svg(w, h, `<g transform="${place}">${drawing}</g>`);
}

export const symbolUrl = (key, w, h) => `data:image/svg+xml;charset=utf-8,${encodeURIComponent(symbolSvg(key, w, h))}`;
