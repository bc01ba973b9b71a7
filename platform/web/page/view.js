// The view onto the editor's screen: zoomed and moved by two fingers (the
// page's fingers.js), a double tap, Ctrl and the wheel (a trackpad's pinch)
// and the panel's buttons; while zoomed, a frame in the stage's corner shows
// where the view is in the whole screen. The module draws the view, and a
// press maps through it to the picture point under it, so the editor never
// knows: no key is taken for zooming.

const canvas = document.getElementById('screen');
const overview = document.getElementById('overview');
const zoomIn = document.getElementById('zoom-in');
const zoomOut = document.getElementById('zoom-out');
const zoomWhole = document.getElementById('zoom-whole');

const BUTTON_STEP = 1.5;
// A double tap zooms so that a picture pixel is this many CSS pixels: a cell
// of the image grid is 32 and an arrow 25 wide, targets for a finger.
const TAPPED_PIXEL = 3.2;
const WHEEL_HALVES = 200;  // the wheel's pixels that halve or double the zoom

// A point of the page (CSS pixels) as a point of the canvas (its pixels).
function canvasPoint([x, y]) {
  const box = canvas.getBoundingClientRect();
  return [((x - box.left) * canvas.width) / box.width, ((y - box.top) * canvas.height) / box.height];
}

function stageMiddle() {
  const box = canvas.getBoundingClientRect();
  return [box.left + box.width / 2, box.top + box.height / 2];
}

export const zoomOf = (module) => module._tarvik_view_zoom();

// The frame of the overview and the buttons, for the view as it is.
export function showView(run) {
  const module = run.module;
  if (!module) return;
  const zoomed = zoomOf(module) > 1;
  overview.hidden = !zoomed;
  zoomOut.disabled = zoomWhole.disabled = !zoomed;
  if (!zoomed) return;
  const [x, y, w, h] = new Int32Array(module.HEAPU8.buffer, module._tarvik_picture_area(), 4);
  const share = (from, to, size) => [Math.max(0, from / size), Math.min(1, to / size)];
  const [left, right] = share(-x, canvas.width - x, w);
  const [top, bottom] = share(-y, canvas.height - y, h);
  Object.assign(overview.firstElementChild.style, {
    left: `${left * 100}%`, top: `${top * 100}%`, width: `${(right - left) * 100}%`, height: `${(bottom - top) * 100}%`,
  });
}

// Zooms by `factor` and moves the picture point at page point `from` to `to`.
export function moveView(run, factor, from, to = from) {
  if (!run.module) return;
  run.module._tarvik_move_view(factor, ...canvasPoint(from), ...canvasPoint(to));
  showView(run);
}

// A pinch: the picture point between the fingers as they came down stays
// between them, and the zoom follows how far apart they are.
export function pinchView(run) {
  let anchor = null;
  return {
    begin([x, y], span) {
      if (!run.module) return;
      const box = run.pictureBox();
      anchor = { across: (x - box.left) / box.width, down: (y - box.top) / box.height, span, zoom: zoomOf(run.module) };
    },
    move(middle, span) {
      if (!run.module || !anchor || !(anchor.span > 0)) return;
      const box = run.pictureBox();
      const from = [box.left + anchor.across * box.width, box.top + anchor.down * box.height];
      moveView(run, (anchor.zoom * span) / anchor.span / zoomOf(run.module), from, middle);
    },
  };
}

// A double tap: onto the tapped place, brought to the middle of the stage
// as far as the picture reaches, or back to the whole screen.
export function toggleZoom(run, at) {
  const module = run.module;
  if (!module) return;
  const zoom = zoomOf(module);
  if (zoom > 1) {
    moveView(run, 1 / zoom, at);
    return;
  }
  const pixel = run.pictureBox().width / 640;
  moveView(run, Math.max(2, TAPPED_PIXEL / pixel), at, stageMiddle());
}

// Ctrl and the wheel (a trackpad's pinch comes so) zoom about the pointer;
// the wheel alone moves a zoomed view. The browser's own zoom stays on the
// rest of the page.
function takeWheel(run) {
  canvas.addEventListener('wheel', (event) => {
    if (!run.module) return;
    const unit = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? canvas.clientHeight : 1;
    const at = [event.clientX, event.clientY];
    if (event.ctrlKey) {
      moveView(run, 2 ** (-(event.deltaY * unit) / WHEEL_HALVES), at);
    } else if (zoomOf(run.module) > 1) {
      moveView(run, 1, at, [at[0] - event.deltaX * unit, at[1] - event.deltaY * unit]);
    } else {
      return;
    }
    event.preventDefault();
  }, { passive: false });
}

export function offerView(run) {
  const button = (control, factor) => control.addEventListener('click', () => {
    moveView(run, factor(), stageMiddle());
    if (control.disabled) canvas.focus();  // keys go on to the editor
  });
  button(zoomIn, () => BUTTON_STEP);
  button(zoomOut, () => 1 / BUTTON_STEP);
  button(zoomWhole, () => 1 / zoomOf(run.module));
  takeWheel(run);
}
