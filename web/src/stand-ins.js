// Lines a photo up on the pins (page-align hook: the aligner itself).
export { openAligner } from './align/aligner.js';
