// Node's module hooks for the page's unit tests: app/web's .js files are ES
// modules, as index.html loads them, and the './shared.js' they import is
// the one the build wrote from graphics/page_shared.h (PIXED_PAGE_SHARED,
// build/page/shared.js), which the site holds beside them.
import {pathToFileURL} from 'node:url';

const page = new URL('../../../app/web/', import.meta.url).href;
if (!process.env.PIXED_PAGE_SHARED) throw new Error('PIXED_PAGE_SHARED names no shared.js');
const shared = pathToFileURL(process.env.PIXED_PAGE_SHARED).href;

export async function resolve(specifier, context, nextResolve) {
  if (specifier === './shared.js' && context.parentURL && context.parentURL.startsWith(page)) {
    return {url: shared, shortCircuit: true};
  }
  return nextResolve(specifier, context);
}

export async function load(url, context, nextLoad) {
  if (url === shared || (url.startsWith(page) && url.endsWith('.js'))) {
    return nextLoad(url, {...context, format: 'module'});
  }
  return nextLoad(url, context);
}
