// iokasse's panel takes a bench file for the I/O box's inputs, uploaded or pasted: it goes into
// the program's folder, and iokasse starts again with the box reading it.
function benchChooser() {
  if (program !== 'iokasse') return;
  const chooser = document.createElement('details');
  chooser.id = 'bench';
  const summary = document.createElement('summary');
  summary.textContent = 'Bench file for the I/O box';
  const file = document.createElement('input');
  file.type = 'file';
  file.setAttribute('aria-label', 'Upload a bench file');
  const pasted = document.createElement('textarea');
  pasted.rows = 4;
  pasted.setAttribute('aria-label', 'Bench file text');
  const use = document.createElement('button');
  use.type = 'button';
  use.textContent = 'Use the pasted text';
  const startWith = (name, bytes) => {
    FS.writeFile(home + '/' + name, bytes);
    const again = new URLSearchParams(location.search);
    again.set('LABKIT_IOBOX', name);
    location.replace('panel.html?' + again);
  };
  file.addEventListener('change', async () => {
    if (file.files[0]) startWith(file.files[0].name, new Uint8Array(await file.files[0].arrayBuffer()));
  });
  use.addEventListener('click', () => {
    if (pasted.value.trim() !== '') startWith('bench.txt', new TextEncoder().encode(pasted.value));
  });
  chooser.append(summary, file, pasted, use);
  document.getElementById('files').after(chooser);
}

benchChooser();
