// Draws the photo, as lined up, into a base picture of the layout's size:
// white wherever the photo does not reach.

import { bmp24 } from './bmp.js';

// Returns the bytes of a width x height 24-bit BMP file.
export function renderBase(photo, transform, width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, width, height);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    const m = transform;
    ctx.setTransform(m.a, m.b, m.c, m.d, m.e, m.f);
    ctx.drawImage(photo, 0, 0);
    return bmp24(width, height, ctx.getImageData(0, 0, width, height).data);
}
