// The sample base picture, Tarvelin.bmp, which the page carries gzip'd: 6 KB
// rather than 2.65 MB, fetched (served) or loaded as a script (from disk) only
// when the user asks for it.
import { address, bytesOf, loadScript, served } from './files.js';

async function gunzip(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer();
}

// Resolves to the sample's exact bytes.
export async function loadSample() {
    if (served()) {
        const response = await fetch(address('sample.bmp.gz'));
        if (!response.ok) throw new Error(`sample.bmp.gz: HTTP ${response.status}`);
        return gunzip(await response.arrayBuffer());
    }
    await loadScript('pinchart-sample.js');
    return gunzip(bytesOf(window.PinchartSample));
}
