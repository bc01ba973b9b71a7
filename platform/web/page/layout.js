// The page's layouts: the drive's panel beside the stage where that leaves
// the picture nine tenths of its size, below it where a portrait screen
// leaves room, and otherwise behind a button on a bar along the longer
// spare side (data-layout and data-bar on the body, which the style reads).

const body = document.body;
const aside = document.getElementById('drive');
const driveToggle = document.getElementById('drive-toggle');

function showDrive(open) {
  aside.hidden = !open;
  driveToggle.setAttribute('aria-expanded', String(open));
}

function arrange() {
  const width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
  const em = parseFloat(getComputedStyle(body).fontSize);
  const largest = Math.min(width, (height * 4) / 3);  // the picture's width with the whole viewport
  let layout = 'drawer';
  if (width - 21 * em >= 0.9 * largest) layout = 'beside';
  else if (height - (width * 3) / 4 >= 10 * em) layout = 'below';
  if (body.dataset.layout !== layout) {
    body.dataset.layout = layout;
    showDrive(layout !== 'drawer');
  }
  body.dataset.bar = width - (height * 4) / 3 >= height - (width * 3) / 4 ? 'beside' : 'below';
}

// Lays the page out now and at every new size of the viewport; the drawer
// opens by its button and closes by its own, or by Escape.
export function arrangePage() {
  driveToggle.addEventListener('click', () => {
    showDrive(true);
    document.getElementById('drive-close').focus();
  });
  document.getElementById('drive-close').addEventListener('click', () => {
    showDrive(false);
    driveToggle.focus();
  });
  aside.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || body.dataset.layout !== 'drawer') return;
    showDrive(false);
    driveToggle.focus();
  });
  arrange();
  window.addEventListener('resize', arrange);
}
