// Loads the page's modules in node as the browser loads them (node
// --import tests/web/unit/register.mjs): see page_hooks.mjs.
import {register} from 'node:module';

register('./page_hooks.mjs', import.meta.url);
