// The panel's canvas as RGB pixels, and how it differs from a picture.
export async function canvasPicture(page) {
  const { width, height, base64 } = await page.evaluate(`(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  })()`);
  return { width, height, rgb: Buffer.from(base64, 'base64') };
}

// null when the two are the same, pixel for pixel; else what differs.
export function difference(shown, expected) {
  if (shown.width !== expected.width || shown.height !== expected.height)
    return `the canvas is ${shown.width}x${shown.height}, the headless picture ${expected.width}x${expected.height}`;
  let count = 0;
  let first = null;
  for (let i = 0; i < shown.rgb.length; i += 3) {
    if (shown.rgb[i] === expected.rgb[i] && shown.rgb[i + 1] === expected.rgb[i + 1] && shown.rgb[i + 2] === expected.rgb[i + 2]) continue;
    count++;
    if (!first) first = [(i / 3) % shown.width, Math.floor(i / 3 / shown.width)];
  }
  return count === 0 ? null : `${count} pixels differ, the first at (${first[0]}, ${first[1]})`;
}
