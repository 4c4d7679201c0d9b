// PNG in the page: each stored picture's PNG download, and PNG files taken
// by "Add a picture". The colours and their mapping are pixconv's, compiled
// into the program (platform/web/web_png.cpp); the browser's own codecs
// decode and encode, so what pixconv reads beyond 8-bit colours (16-bit
// samples, gamma, colour profiles) is not the page's: the browser rounds
// 16-bit samples and is told to leave colour spaces alone.
'use strict';

var pixedPng = (() => {
  const ready = () => typeof Module !== 'undefined' && typeof Module._pixed_png_export === 'function' &&
      Module.calledRun;

  function result() {
    const pointer = Module._pixed_png_data();
    return Module.HEAPU8.slice(pointer, pointer + Module._pixed_png_length());
  }

  const message = () => Module.UTF8ToString(Module._pixed_png_message());

  // The PNG pixconv export makes of the PIX bytes, as the browser encodes
  // those pixels; null (and why) when there is none.
  async function toPng(bytes) {
    const at = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, at);
    const made = Module._pixed_png_export(at, bytes.length);
    Module._free(at);
    if (!made) return {error: message()};
    const width = Module._pixed_png_width();
    const height = Module._pixed_png_height();
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(result()), width, height), 0, 0);
    return new Promise((resolve) => canvas.toBlob((blob) => resolve(blob ? {blob} : {error: 'the browser made no PNG'}),
                                                  'image/png'));
  }

  // A PNG download beside the picture's own link, made when it is asked for.
  function addLink(item, name, bytes) {
    const link = document.createElement('a');
    link.href = '#';
    link.textContent = 'PNG';
    link.setAttribute('aria-label', `${name} as PNG`);
    link.className = 'png';
    link.addEventListener('click', async (event) => {
      if (link.download) return;  // made: the browser downloads it
      event.preventDefault();
      if (!ready()) return;
      const made = await toPng(bytes);
      if (made.error) {
        document.getElementById('status').textContent = `${name}: ${made.error}`;
        return;
      }
      link.href = pixedPictures.link(made.blob, 'image/png');
      link.download = name.replace(/\.PIX$/i, '') + '.png';
      link.click();
    });
    item.querySelector('.size').after(link, ' ');
  }

  // A PNG file as PIX bytes, by pixconv's mapping; {error} when it is not
  // taken, {bytes, note} with import's report when it is.
  async function toPix(file) {
    if (!ready()) return {error: `${file.name}: the editor is still loading; add it again in a moment.`};
    let bitmap;
    try {
      bitmap = await createImageBitmap(file, {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    } catch (error) {
      return {error: `${file.name}: not a PNG file, or a damaged one.`};
    }
    const {width, height} = bitmap;
    if (width > 30 || height > 30) {
      bitmap.close();
      const at = Module._malloc(4);
      Module._pixed_png_import(at, width, height);  // only the size is looked at
      Module._free(at);
      return {error: `${file.name} ${message()}.`};
    }
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    const rgba = context.getImageData(0, 0, width, height).data;
    const at = Module._malloc(rgba.length);
    Module.HEAPU8.set(rgba, at);
    const made = Module._pixed_png_import(at, width, height);
    Module._free(at);
    if (!made) return {error: `${file.name} ${message()}.`};
    return {bytes: result(), note: message().trim().replace(/\n/g, '; ') + '.'};
  }

  return {addLink, toPix, toPng};
})();
