// PNG in the page: each stored picture's PNG download, and PNG files taken
// by "Add a picture". The colours and their mapping are pixconv's, compiled
// into the program (app/web/web_png.cpp); the browser's own codecs
// decode and encode, so what pixconv reads beyond 8-bit colours (16-bit
// samples, gamma, colour profiles) is not the page's: the browser reduces
// 16-bit samples itself and is told to leave colour spaces alone. A palette
// PNG's indices, which the browser's decoder does not give, are read here,
// so that they are kept as pixconv keeps them.
'use strict';

var pixedPng = (() => {
  const ready = () => typeof Module !== 'undefined' && typeof Module._pixed_png_export === 'function' &&
      Module.calledRun;

  function result() {
    const pointer = Module._pixed_png_data();
    return Module.HEAPU8.slice(pointer, pointer + Module._pixed_png_length());
  }

  const message = () => Module.UTF8ToString(Module._pixed_png_message());

  // The bytes in the program's memory (freed by the caller).
  function copyIn(bytes) {
    const at = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, at);
    return at;
  }

  // The PNG pixconv export makes of the PIX bytes, as the browser encodes
  // those pixels; null (and why) when there is none.
  async function toPng(bytes) {
    const at = copyIn(bytes);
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

  // A palette PNG's size, palette, opacities and indices; null for any
  // other PNG (and for an interlaced one: the browser's colours serve).
  async function paletteImage(buffer) {
    const bytes = new Uint8Array(buffer);
    const view = new DataView(buffer);
    const signature = [137, 80, 78, 71, 13, 10, 26, 10];
    if (bytes.length < 33 || signature.some((b, i) => bytes[i] !== b)) return null;
    let header = null;
    let palette = null;
    let alpha = new Uint8Array(0);
    const data = [];
    for (let at = 8; at + 12 <= bytes.length;) {
      const length = view.getUint32(at);
      const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
      const body = bytes.subarray(at + 8, at + 8 + length);
      if (type === 'IHDR' && length >= 13) {
        header = {width: view.getUint32(at + 8), height: view.getUint32(at + 12), depth: body[8], type: body[9],
                  interlace: body[12]};
      } else if (type === 'PLTE') {
        palette = body;
      } else if (type === 'tRNS') {
        alpha = body;
      } else if (type === 'IDAT') {
        data.push(body);
      } else if (type === 'IEND') {
        break;
      }
      at += 12 + length;
    }
    if (!header || header.type !== 3 || header.interlace !== 0 || !palette || ![1, 2, 4, 8].includes(header.depth)) {
      return null;
    }
    const {width, height, depth} = header;
    const raw = new Uint8Array(await new Response(new Blob(data).stream()
        .pipeThrough(new DecompressionStream('deflate'))).arrayBuffer());
    const stride = Math.ceil(width * depth / 8);
    if (raw.length < (stride + 1) * height) return null;
    // Each row's filter undone (one byte a pixel at most, so the left
    // neighbour is the byte before).
    const rows = new Uint8Array(stride * height);
    for (let y = 0; y < height; y++) {
      const filter = raw[y * (stride + 1)];
      const line = raw.subarray(y * (stride + 1) + 1);
      const out = rows.subarray(y * stride, (y + 1) * stride);
      const above = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : new Uint8Array(stride);
      for (let x = 0; x < stride; x++) {
        const a = x > 0 ? out[x - 1] : 0;
        const b = above[x];
        const c = x > 0 ? above[x - 1] : 0;
        let predicted = 0;
        if (filter === 1) predicted = a;
        else if (filter === 2) predicted = b;
        else if (filter === 3) predicted = (a + b) >> 1;
        else if (filter === 4) {
          const p = a + b - c;
          const pa = Math.abs(p - a);
          const pb = Math.abs(p - b);
          const pc = Math.abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        } else if (filter !== 0) return null;
        out[x] = (line[x] + predicted) & 255;
      }
    }
    const indices = new Uint8Array(width * height);
    const mask = (1 << depth) - 1;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const bit = x * depth;
        indices[y * width + x] = (rows[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & mask;
      }
    }
    return {width, height, palette, alpha, indices};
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
    const indexed = await paletteImage(await file.arrayBuffer()).catch(() => null);
    if (indexed && indexed.width === width && indexed.height === height && width <= 30 && height <= 30) {
      bitmap.close();
      const pointers = [copyIn(indexed.indices), copyIn(indexed.palette), copyIn(indexed.alpha)];
      const made = Module._pixed_png_import_indexed(pointers[0], width, height, pointers[1],
                                                    Math.floor(indexed.palette.length / 3), pointers[2],
                                                    indexed.alpha.length);
      for (const pointer of pointers) Module._free(pointer);
      if (!made) return {error: `${file.name}: ${message()}.`};
      return {bytes: result(), note: message().trim().replace(/\n/g, '; ') + '.'};
    }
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
    const at = copyIn(context.getImageData(0, 0, width, height).data);
    const made = Module._pixed_png_import(at, width, height);
    Module._free(at);
    if (!made) return {error: `${file.name} ${message()}.`};
    return {bytes: result(), note: message().trim().replace(/\n/g, '; ') + '.'};
  }

  return {addLink, toPix, toPng};
})();
