    <path d="M-10,-18 L18,0 L-10,18 Z" stroke-width="5" stroke-linejoin="round"/>
