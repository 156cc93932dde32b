// The media layer over FFmpeg.
