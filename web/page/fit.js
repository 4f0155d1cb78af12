// The screen fills the panel at 4:3, as the monitor showed every mode, under it the key bar and the
// status line. It is drawn at a whole-number scale of its pixels when that loses little of the
// space (sharp pixels), and smoothly at the full size otherwise. A button shows the panel on the
// whole screen.
const wholeScaleShare = 0.85;

function fitScreen() {
  const bar = document.getElementById('key-bar');
  const below = (bar ? bar.offsetHeight : 0) + status.offsetHeight;
  const room = Math.max(0, Math.min(window.innerWidth, (window.innerHeight - below) * 4 / 3));
  const scale = room / canvas.width;
  const whole = Math.floor(scale);
  const sharp = whole >= 1 && whole / scale >= wholeScaleShare;
  const width = sharp ? whole * canvas.width : Math.floor(room);
  canvas.style.width = width + 'px';
  canvas.style.imageRendering = sharp ? 'pixelated' : 'auto';
}

const fullScreen = document.createElement('button');
fullScreen.type = 'button';
fullScreen.textContent = 'Full screen';
fullScreen.addEventListener('pointerdown', (event) => event.preventDefault());
fullScreen.addEventListener('click', () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => {});
  canvas.focus();
});
document.querySelector('#key-bar .key-row').appendChild(fullScreen);

// A mode change gives the canvas new pixel dimensions; the window and the bar's rows change size.
window.addEventListener('resize', fitScreen);
new ResizeObserver(fitScreen).observe(document.getElementById('key-bar'));
new MutationObserver(fitScreen).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });
fitScreen();
