// The editor's screen on the page: the canvas the module draws into, a
// canvas pixel to a device pixel, filling the stage; the editor scales the
// picture into it by the mode chosen (kept with the browser); the border
// around it and the pointer over it.
import { callEditor } from './editor_calls.js';
import { showView } from './view.js';

const SCALE_MODE_KEY = 'tarvik-scale-mode';  // in the browser's storage

const canvas = document.getElementById('screen');
const stage = document.getElementById('stage');
const frame = document.getElementById('frame');
const scaleMode = document.getElementById('scale-mode');

// The module's drawing calls (the page's side of it).
export function drawingSide(run) {
  const context = canvas.getContext('2d', { alpha: false });
  let shown = null;
  return {
    draw(heap, at, width, height, x, y, w, h) {
      if (!shown || shown.data.buffer !== heap.buffer || shown.data.byteOffset !== at || shown.width !== width ||
          shown.height !== height) {
        shown = new ImageData(new Uint8ClampedArray(heap.buffer, at, width * height * 4), width, height);
      }
      context.putImageData(shown, 0, 0, x, y, w, h);
      if (run.firstFrameAt === null) {
        run.firstFrameAt = performance.now();
        run.shownFirstFrame();
      }
    },
    setBorder(red, green, blue) { frame.style.backgroundColor = `rgb(${red}, ${green}, ${blue})`; },
    showPointer(visible) { canvas.style.cursor = visible ? 'default' : 'none'; },
  };
}

// Fits the canvas to the stage, once the editor's module is there.
export function fitScreen(run) {
  const module = run.module;
  if (!module) return;
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(stage.clientWidth * ratio));
  const height = Math.max(1, Math.round(stage.clientHeight * ratio));
  if (canvas.width !== width) canvas.width = width;  // either clears the canvas, which the fit draws again
  if (canvas.height !== height) canvas.height = height;
  canvas.style.width = `${width / ratio}px`;
  canvas.style.height = `${height / ratio}px`;
  const taken = module.UTF8ToString(callEditor(module, 'tarvik_fit_stage', [scaleMode.value], [width, height]));
  if (scaleMode.value !== taken) scaleMode.value = taken;
  showView(run);
}

// The mode chosen stays with the browser; without its storage, for the page's life.
export function offerScaleModes(run) {
  try {
    scaleMode.value = localStorage.getItem(SCALE_MODE_KEY) || 'sharp';
  } catch {
    scaleMode.value = 'sharp';
  }
  if (!scaleMode.value) scaleMode.value = 'sharp';  // a stored name the list no longer has
  scaleMode.addEventListener('change', () => {
    try {
      localStorage.setItem(SCALE_MODE_KEY, scaleMode.value);
    } catch {
      // kept for this page only
    }
    fitScreen(run);
    canvas.focus();
  });
}

// The screen is fitted again at every new size of the stage, and at a new
// device pixel ratio (the page zoomed, moved to another screen).
export function fitWhenResized(run) {
  new ResizeObserver(() => fitScreen(run)).observe(stage);
  const watchRatio = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
      fitScreen(run);
      watchRatio();
    }, { once: true });
  };
  watchRatio();
}

// Where the picture is on the page, in CSS pixels: left, top, width, height.
export function pictureBox(module) {
  const box = canvas.getBoundingClientRect();
  const [x, y, w, h] = new Int32Array(module.HEAPU8.buffer, module._tarvik_picture_area(), 4);
  const across = box.width / canvas.width, down = box.height / canvas.height;
  return { left: box.left + x * across, top: box.top + y * down, width: w * across, height: h * down };
}
