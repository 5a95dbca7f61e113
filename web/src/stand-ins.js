// Lines a photo up on the pins: none in this build yet.
export const openAligner = null;
